// RoundPausingPopup: what the HUD's offer popups share: the round's clock stands still while one
// is open, its button map (and its keyboard focus) calls callback_btn, and the back key closes it.
#pragma once

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

class RoundPausingPopup : public engine::ListeningLayer {
  public:
    virtual void callback_btn(int code) = 0;
    void closePopup();

    // Entering stops the HUD's clock; leaving starts it again and shows the hint count anew.
    void onEnter() override;
    void onExit() override;
    // The back key closes the popup.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  protected:
    explicit RoundPausingPopup(ButtonMap::Variant variant);

    ButtonMap buttons_;
    KeyFocus focus_{*this, [this](int code, engine::Node*) { callback_btn(code); }};
};
