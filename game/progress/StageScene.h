// StageScene: the scrolling list of the 1000 stages along a winding path, with cleared and
// locked marks; a touch on an open stage starts it. 66 slots are made once and relabelled with
// other stages as the list scrolls.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/event.h"
#include "engine/layer_color.h"
#include "engine/types.h"

namespace engine {
class EventListener;
class Renderer;
class Scene;
class Sprite;
class SpriteBatchNode;
struct Touch;
}  // namespace engine

class SpriteBatchNumber;

// Stage s sits in row (s - 1) / 4, rows 140 apart going up, in the column given by the snake
// table. Slot i shows stage i + 4m - 31 for the scroll index m, at y = (i / 4) * 140 + 70 - 560 +
// offset, where offset = p - (4 - m) * 140 for the scroll position p (0 at the start, -34320 at
// the end). The index moves by one when the offset leaves (-140, 140), so only a relabel of all
// slots happens at a row boundary and no box jumps.
class StageScene : public engine::LayerColor {
  public:
    static constexpr int kSlotCount = 66;
    static constexpr int kFirstIndex = 4;
    static constexpr int kLastIndex = 249;
    static constexpr float kRowHeight = 140.f;
    static constexpr float kEndPosition = -34320.f;
    static constexpr float kGlideFactor = 0.9f;
    // A touch that stays this close to where it began may still select a stage.
    static constexpr float kTapTolerance = 20.f;
    // Glide speed one wheel notch adds, in pixels per frame: about one row per notch.
    static constexpr float kWheelSpeed = 14.f;
    static constexpr engine::Rect kListArea{7, 6, 466, 662};
    static constexpr engine::Color3B kSelectedTint{166, 166, 166};
    static constexpr int kZOrderInFrame = 50;

    // One slot: a stage box with what it carries. Every eighth slot also carries the path lines
    // of its row and the row above.
    struct Item {
        engine::Sprite* box = nullptr;
        engine::Sprite* lock = nullptr;
        engine::Sprite* clearTag = nullptr;
        SpriteBatchNumber* number = nullptr;
        // Vertical connector below, line through the row, connector above, line through the row
        // above; null on slots that carry no lines.
        std::array<engine::Sprite*, 4> lines{};
        int stage = 0;
    };

    // A new scene: the stage frame scaled by the screen scale, with the list in it.
    static std::unique_ptr<engine::Scene> scene();
    static std::unique_ptr<StageScene> create();

    // Relabels and redraws every slot at this offset (only the non-animated form exists).
    void resetScrollPosition(float offset, bool animated = false);
    // Places a slot's box and everything relative to it at height y.
    void setPosition(Item* item, int slot, float y);
    void showButton(Item* item, int stage);
    void hideButton(Item* item, int stage);
    // One drag step from the previous to the current touch point.
    void scrollControl();
    // True when a point of the screen lies in the list area.
    bool checkTouchArea(engine::Vec2 point) const;
    void buttonTouchCancel();
    // The wheel: notches > 0 (away from the player) glide towards the higher stages.
    void scrollByWheel(float notches);

    // The keyboard: the first arrow key or Tab shows a focus ring on the first stage not yet
    // cleared; then Left and Right move to the stage beside it in its row, Up and Down to the
    // nearest stage of the row above or below, and the list scrolls to keep the focus in view.
    // Enter and Space start the focused stage when it is open. True when the key was used.
    bool onKey(engine::KeyCode key);
    // The focused stage, 0 before a key has shown the focus.
    int getFocusedStage() const { return focusedStage_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    int getScrollIndex() const { return index_; }
    float getScrollPosition() const { return position_; }
    float getOffset() const { return position_ - (kFirstIndex - index_) * kRowHeight; }
    float getVelocity() const { return velocity_; }
    const Item& getItem(int slot) const { return items_[static_cast<std::size_t>(slot)]; }
    // The slot showing this stage, or null when no slot does.
    const Item* findStage(int stage) const;
    engine::Sprite* getTutorialMarker() const { return tutorial_; }
    engine::Sprite* getSelectedBox() const { return selected_; }
    // Column x of a slot for the current index.
    float columnOf(int slot) const;

  private:
    StageScene();
    void build();
    void buildSlot(Item& item, int slot);
    void mirrorColumns();
    void moveSlots(float dy);
    void showLines(const Item& item, int stage);
    bool isOpen(int stage) const { return stage <= clearLevel_ + 1; }
    void select(engine::Sprite* box);

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void startStage(int stage);
    // The stage `rows` rows away (0: the same row) whose box lies nearest to x in the direction
    // `side` (-1 left, 1 right, 0 either); 0 when there is none.
    int neighbour(int stage, int rows, float side) const;
    // Scrolls the focused stage into view and puts the ring around it.
    void showFocus();
    void placeFocusRing();

    int clearLevel_ = 0;
    int index_ = kFirstIndex;
    float position_ = 0.f;
    float velocity_ = 0.f;
    std::array<float, 8> columns_{};
    std::array<Item, kSlotCount> items_{};
    engine::SpriteBatchNode* batch_ = nullptr;
    engine::Sprite* tutorial_ = nullptr;

    std::optional<engine::Vec2> start_;
    std::optional<engine::Vec2> current_;
    std::optional<engine::Vec2> previous_;
    bool moving_ = false;
    engine::Sprite* selected_ = nullptr;
    bool starting_ = false;
    int focusedStage_ = 0;
    engine::Node* focusRing_ = nullptr;

    std::optional<engine::Rect> outerClip_;
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* wheelListener_ = nullptr;
};
