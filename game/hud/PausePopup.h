// PausePopup: the pause menu over a round: sound switch, leave, restart and continue. While it is
// on screen the HUD's clock stands still.
#pragma once

#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Sprite;
}  // namespace engine

// A child of the HUD at z-order 100, tag 104. Touches are swallowed; a press dims the button
// under the finger and acts when the finger is lifted on it. The back key closes the menu unless
// a question (a child tagged 100 to 120) is open on it.
class PausePopup : public engine::ListeningLayer {
  public:
    static constexpr int kButtonSound = 1;
    static constexpr int kButtonMenu = 2;
    static constexpr int kButtonRetry = 3;
    static constexpr int kButtonContinue = 4;

    static std::unique_ptr<PausePopup> create();

    // The action of a button; `button` is the pressed sprite and `code` its tag.
    void callback_btn(engine::Sprite* button, int code);
    // The sprite of a button code, or nullptr.
    engine::Sprite* getButton(int code) const;

    // Entering stops the HUD's clock; leaving restarts it.
    void onEnter() override;
    void onExit() override;
    // The back key: a click, and the menu closes.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    PausePopup();
    void build();
    static const char* soundFrame(bool on);

    // The four buttons: layer point, centred rectangles, the last hit in map order is pressed
    // and its own tag is the code.
    ButtonMap buttonMap_{ButtonMap::Variant::C, *this};
    KeyFocus focus_{*this,
                    [this](int code, engine::Node*) { callback_btn(getButton(code), code); }};
    engine::Node* buttons_ = nullptr;
};
