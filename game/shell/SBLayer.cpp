// SBLayer: listener registration and the key rule of a button-object screen.
#include "game/shell/SBLayer.h"

#include <memory>

#include "game/shell/KeyEventGate.h"
#include "game/shell/SBPopup.h"

SBLayer::SBLayer() = default;

void SBLayer::addButton(Button* button) {
    buttons_.add(button);
}

void SBLayer::callback_btn(Button*, TAG_BTN) {}

void SBLayer::cancelTouch() {
    buttons_.cancel();
}

void SBLayer::onEnter() {
    // Not swallowing: a screen lets its touches go on to the nodes below it.
    touchListener_ = addEventListener(buttons_.makeTouchListener(false));

    keyGateOpener_ = KeyEventGate::addOpener();
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    keyListener_ = addEventListener(std::move(keys));
}

void SBLayer::onExit() {
    removeEventListener(touchListener_);
    removeEventListener(keyListener_);
    engine::EventDispatcher::getInstance()->removeEventListener(keyGateOpener_);
    touchListener_ = keyListener_ = keyGateOpener_ = nullptr;
}

void SBLayer::onKeyReleased(engine::KeyCode key) {
    // Open SBPopups hear keys before the screens and keep them from the layers below them.
    if (SBPopup::isAnyOpen() || !KeyEventGate::take()) return;
    if (key == engine::KeyCode::Back) callback_btn(nullptr, TAG_BTN::BACK);
}
