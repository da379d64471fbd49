// RoundPausingPopup: what the HUD's offer popups share: the round's clock stands still while one
// is open, its button map calls callback_btn, and the back key closes it.
#pragma once

#include "engine/scene.h"
#include "game/shell/ButtonMap.h"

namespace engine {
class EventListener;
}  // namespace engine

class RoundPausingPopup : public engine::Layer {
  public:
    virtual void callback_btn(int code) = 0;
    void closePopup();

    // Entering stops the HUD's clock; leaving starts it again and shows the hint count anew.
    void onEnter() override;
    void onExit() override;

  protected:
    explicit RoundPausingPopup(ButtonMap::Variant variant) : buttons_(variant, *this) {}

    ButtonMap buttons_;

  private:
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
};
