// HostScreen: a screen the desktop host draws over the game, as a phone's platform draws its
// own screens over an application: a dimmed backdrop, a panel with a title, text and buttons.
// While it is open it takes every touch, click and key, so nothing below it reacts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/scene.h"
#include "game/shell/KeyFocus.h"

class PausableRound;

class HostScreen : public engine::Layer {
  public:
    // Above every popup of the game (they use 100).
    static constexpr int kZOrder = 10000;

    // Adds the screen over the running scene and returns it; null without a running scene.
    template <class T>
    static T* show(std::unique_ptr<T> screen) {
        engine::Node* scene = runningScene();
        if (scene == nullptr || screen == nullptr) return nullptr;
        return scene->addChild(std::move(screen), kZOrder);
    }
    // The host screen open over the running scene, or null.
    static HostScreen* current();

    void close();

    void onEnter() override;
    void onExit() override;
    // Centred on a screen wider than the design (a round shown in a wide window), the backdrop
    // across all of it.
    void onDesignSize(engine::Size design) override;

    // What the back key (Escape) or N, and the Enter key or Y, do; both close the screen unless
    // overridden. Y and N do nothing on a screen that takes text.
    virtual void onBack() { close(); }
    virtual void onConfirm() { close(); }
    // Typed text and the erase key (Backspace), for screens with a text field (see TextEntry).
    virtual bool takesText() const { return false; }
    virtual void onText(std::string_view) {}
    virtual void onErase() {}
    // Ctrl+A in a screen that takes text: the whole text is selected.
    virtual void onSelectAll() {}
    // Presses the button with this text, as a touch on it would. False when there is none.
    bool pressButton(std::string_view text);

  protected:
    // The panel is `panelSize` large, centred on the screen, with the title in its header.
    HostScreen(std::string name, engine::Size panelSize, std::string_view title);

    // A label in panel coordinates (its top-left corner at `topLeft`), wrapped to `width`.
    engine::Label* addText(std::string_view text, engine::Vec2 topLeft, float size,
                           engine::Color4B color, float width = 0,
                           engine::TextHAlignment align = engine::TextHAlignment::Left);
    // A button centred at `centre` in panel coordinates.
    void addButton(std::string_view text, engine::Vec2 centre, engine::Size size, bool primary,
                   std::function<void()> action);
    // A filled rectangle in panel coordinates.
    engine::LayerColor* addBox(engine::Rect rect, engine::Color4B color);
    engine::LayerColor& panel() { return *panel_; }

    static constexpr engine::Color4B kInk{33, 37, 41, 255};
    static constexpr engine::Color4B kMutedInk{108, 117, 125, 255};
    static constexpr engine::Color4B kPanelColor{248, 249, 250, 255};
    static constexpr engine::Color4B kHeaderColor{37, 62, 99, 255};
    static constexpr engine::Color4B kPrimaryColor{25, 118, 70, 255};
    static constexpr engine::Color4B kSecondaryColor{108, 117, 125, 255};
    static constexpr float kHeaderHeight = 56;

  private:
    struct ScreenButton {
        std::string text;
        engine::LayerColor* face = nullptr;
        std::function<void()> action;
    };
    static engine::Node* runningScene();
    ScreenButton* buttonAt(engine::Vec2 point);
    // The round on the scene this screen covers, or null.
    PausableRound* roundBelow() const;
    // Runs the action of the button at `index` (it may close this screen).
    void runButton(int index);

    engine::LayerColor* panel_ = nullptr;
    engine::LayerColor* backdrop_ = nullptr;
    std::vector<ScreenButton> buttons_;
    ScreenButton* pressed_ = nullptr;
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
    engine::EventListener* clickListener_ = nullptr;
    // The buttons in the order they were added, each by its index in buttons_.
    KeyFocus focus_{*this, [this](int index, engine::Node*) { runButton(index); }};
    // This screen stopped the clock of the round below and starts it again when it closes.
    bool pausedRound_ = false;
};
