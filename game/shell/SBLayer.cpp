// SBLayer: the button list's touches and the key rule of a button-object screen.
#include "game/shell/SBLayer.h"

SBLayer::SBLayer() {
    // Not swallowing: a screen lets its touches go on to the nodes below it.
    listenForTouches(buttons_.makeTouchListener(false));
}

void SBLayer::addButton(Button* button) {
    buttons_.add(button);
}

void SBLayer::callback_btn(Button*, TAG_BTN) {}

void SBLayer::cancelTouch() {
    buttons_.cancel();
}

bool SBLayer::onKeyReleased(engine::KeyCode key) {
    // The key is this screen's: it goes no further.
    if (key == engine::KeyCode::Back) callback_btn(nullptr, TAG_BTN::BACK);
    return true;
}
