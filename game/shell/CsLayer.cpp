// CsLayer: listener registration and the back-key rule of the reference button-map screen.
#include "game/shell/CsLayer.h"

#include <memory>

#include "game/shell/Popup.h"

CsLayer::CsLayer() : buttons_(ButtonMap::Variant::R, *this) {}

void CsLayer::setTouchObjectOpacity(engine::Node* node, float opacity) {
    buttons_.setTouchObjectOpacity(node, opacity);
}

void CsLayer::callback_btn(int) {}

void CsLayer::onEnter() {
    touchListener_ = addEventListener(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    keyListener_ = addEventListener(std::move(keys));
}

void CsLayer::onExit() {
    removeEventListener(touchListener_);
    removeEventListener(keyListener_);
    touchListener_ = keyListener_ = nullptr;
}

void CsLayer::onKeyReleased(engine::KeyCode key) {
    // An open popup handles the key itself: popups hear keys after the screens.
    if (popup::hasOpenPopup(*this)) return;
    if (key == engine::KeyCode::Back) callback_btn(kTagBackKey);
}
