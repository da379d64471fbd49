// SBLayer: a full screen built from Buttons. It routes touches to its buttons, passes them on to
// the nodes below, and, as the key target, turns the back key into
// callback_btn(nullptr, TAG_BTN::BACK) and stops every key release.
#pragma once

#include "engine/listening_layer.h"
#include "game/shell/ButtonList.h"

class Button;

class SBLayer : public engine::ListeningLayer {
  public:
    SBLayer();

    // The caller adds the button to this layer's subtree itself; it must stay there while the
    // layer lives. Null is ignored.
    void addButton(Button* button);
    // The action of a button (with its tag) or of the back key (no button, TAG_BTN::BACK).
    virtual void callback_btn(Button* button, TAG_BTN tag);
    // Clears the pressed look of the button being pressed and forgets it.
    void cancelTouch();
    // True after a touch began on a button, until cancelTouch or the next touch that misses.
    bool isTouchProcessing() const { return buttons_.isTouchProcessing(); }

    bool onKeyReleased(engine::KeyCode key) override;

  private:
    ButtonList buttons_{ButtonList::ParentRank::Always};
};
