// SBPopup: a popup built from Buttons. It claims and swallows every touch while on screen, and as
// the key target (the newest open popup) turns the back key into
// callback_btn(nullptr, TAG_BTN::BACK) and stops every key release.
#pragma once

#include "engine/listening_layer.h"
#include "game/shell/ButtonList.h"

class Button;

class SBPopup : public engine::ListeningLayer {
  public:
    SBPopup();

    // The caller adds the button to this popup's subtree itself; it must stay there while the
    // popup lives. Null is ignored.
    void addButton(Button* button);
    virtual void callback_btn(Button* button, TAG_BTN tag);
    void cancelTouch();
    bool isTouchProcessing() const { return buttons_.isTouchProcessing(); }

    bool onKeyReleased(engine::KeyCode key) override;

  private:
    ButtonList buttons_{ButtonList::ParentRank::ExceptPopupLayer};
};
