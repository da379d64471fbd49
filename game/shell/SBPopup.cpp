// SBPopup: the button list's touches and the key rule of a button-object popup.
#include "game/shell/SBPopup.h"

SBPopup::SBPopup() {
    // Swallowing: nothing drawn below a popup hears a touch while it is open.
    listenForTouches(buttons_.makeTouchListener(true));
}

void SBPopup::addButton(Button* button) {
    buttons_.add(button);
}

void SBPopup::callback_btn(Button*, TAG_BTN) {}

void SBPopup::cancelTouch() {
    buttons_.cancel();
}

bool SBPopup::onKeyReleased(engine::KeyCode key) {
    // Neither an older popup nor the screen below hears the key.
    if (key == engine::KeyCode::Back) callback_btn(nullptr, TAG_BTN::BACK);
    return true;
}
