// HelpScene: the tips screen shown at start-up during the first runs: two tips drawn at random,
// a pulsing start button with a pointing hand, and a button to the maker's other games. The tips
// teach the control style in use (ControlStyle): fingers, or a mouse and keys.
#pragma once

#include <memory>
#include <string>

#include "engine/listening_layer.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Sprite;
}
struct HelpTopic;

class HelpScene : public engine::ListeningLayer {
  public:
    static constexpr int kTagMore = 1;
    static constexpr int kTagStart = 2;
    // The tips are shown while they have been shown this many times or fewer.
    static constexpr int kLastTipScreenCount = 4;

    // True while the tips are still due at start-up (shown 4 times or fewer).
    static bool isDue();

    // A new scene holding only the tips layer, scaled by the screen scale.
    static std::unique_ptr<engine::Scene> scene();
    // Counts the showing (saved) and tells the host that a full screen is shown.
    HelpScene();

    void callback_btn(int tag);
    // Shows the pressed or the normal picture of the more (tag 1) or start (tag 2) button.
    void setTouchEffect(engine::Sprite* button, bool pressed);
    // Which pair the random draw chose: item above open, or scale above move.
    bool showsItemTips() const { return itemTips_; }

    // The back key starts, as the start button does.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus between the two buttons (from start),
    // Enter and Space press the focused one.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    void build();
    void listenForPresses();
    void addPointer();
    // A mouse-and-keys tip: its text at textAt and its picture at pictureAt.
    void addDeskTip(const HelpTopic& topic, engine::Vec2 textAt, engine::Vec2 pictureAt,
                    const std::string& name);
    engine::Sprite* buttonAt(engine::Vec2 point) const;
    int tagOf(const engine::Sprite* button) const;

    bool itemTips_ = false;
    bool leaving_ = false;
    engine::Sprite* moreButton_ = nullptr;
    engine::Sprite* startButton_ = nullptr;
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { callback_btn(tag); }};
    engine::Sprite* pressed_ = nullptr;
};
