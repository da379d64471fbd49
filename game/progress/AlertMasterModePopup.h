// AlertMasterModePopup: tells the player that the master class opens once classes c, b and a
// each have a best time.
#pragma once

#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Sprite;
}  // namespace engine

// Opened on the time-attack screen at z-order 100 with tag 109. Swallows every touch; the OK
// button, a touch outside the panel and the back key close it.
class AlertMasterModePopup : public engine::ListeningLayer {
  public:
    static constexpr int kTagVeil = 0;
    static constexpr int kTagPanel = 1;
    static constexpr int kTagOk = 2;

    static std::unique_ptr<AlertMasterModePopup> create();

    // Tags 0 (veil) and 2 (OK) close the popup; the panel (1) does nothing.
    void callback_btn(int tag);
    engine::Sprite* getOkButton() const { return ok_; }
    engine::Node* getPanel() const { return panel_; }

    // The back key: a click, and the notice closes.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    AlertMasterModePopup();
    void build();
    void close();

    ButtonMap buttons_{ButtonMap::Variant::A, *this};
    KeyFocus focus_{*this, [this](int tag, engine::Node*) { callback_btn(tag); }};
    engine::Sprite* ok_ = nullptr;
    engine::Node* panel_ = nullptr;
};
