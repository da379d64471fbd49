// SBPopup: listener registration with the shared key priority, and the key rule of nested popups.
#include "game/shell/SBPopup.h"

#include <algorithm>
#include <memory>

#include "engine/event.h"

int SBPopup::_popupGravity = 0;
std::vector<SBPopup*> SBPopup::openPopups_;

SBPopup::SBPopup() = default;

void SBPopup::addButton(Button* button) {
    buttons_.add(button);
}

void SBPopup::callback_btn(Button*, TAG_BTN) {}

void SBPopup::cancelTouch() {
    buttons_.cancel();
}

void SBPopup::onEnter() {
    // Swallowing: nothing drawn below a popup hears a touch while it is open.
    touchListener_ = addEventListener(buttons_.makeTouchListener(true));

    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    --_popupGravity;
    keyListener_ = engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        std::move(keys), _popupGravity);
    openPopups_.push_back(this);
}

void SBPopup::onExit() {
    removeEventListener(touchListener_);
    engine::EventDispatcher::getInstance()->removeEventListener(keyListener_);
    touchListener_ = keyListener_ = nullptr;
    ++_popupGravity;
    std::erase(openPopups_, this);
}

void SBPopup::onKeyReleased(engine::KeyCode key) {
    // The newest popup takes the key and stops it, so neither an older popup (which it may have
    // uncovered by closing) nor the screen below hears it. Judged by the order of entry rather
    // than by priority: when an older popup closes first, a popup opened afterwards gets the
    // same priority as one still open, and the dispatcher asks the older listener first, which
    // then lets the key pass.
    if (openPopups_.empty() || openPopups_.back() != this) return;
    engine::EventDispatcher::getInstance()->stopPropagation();
    if (key == engine::KeyCode::Back) callback_btn(nullptr, TAG_BTN::BACK);
}
