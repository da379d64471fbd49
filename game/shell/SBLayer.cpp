// SBLayer: listener registration and the key rule of a button-object screen.
#include "game/shell/SBLayer.h"

#include <memory>

#include "engine/event.h"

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

    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    keyListener_ = addEventListener(std::move(keys));
}

void SBLayer::onExit() {
    removeEventListener(touchListener_);
    removeEventListener(keyListener_);
    touchListener_ = keyListener_ = nullptr;
}

void SBLayer::onKeyReleased(engine::KeyCode key) {
    // Open SBPopups hear keys before the screens and stop them there, so a key that reaches
    // this layer is its own; it goes no further.
    engine::EventDispatcher::getInstance()->stopPropagation();
    if (key == engine::KeyCode::Back) callback_btn(nullptr, TAG_BTN::BACK);
}
