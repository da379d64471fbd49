// SBLayer: a full screen built from Buttons. It routes touches to its buttons, passes them on to
// the nodes below, and turns the back key into callback_btn(nullptr, TAG_BTN::BACK), stopping
// every key release it hears.
#pragma once

#include "engine/event.h"
#include "engine/scene.h"
#include "game/shell/ButtonList.h"

class Button;

class SBLayer : public engine::Layer {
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

    void onEnter() override;
    void onExit() override;

  private:
    void onKeyReleased(engine::KeyCode key);

    ButtonList buttons_{ButtonList::ParentRank::Always};
    engine::EventListener* touchListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
};
