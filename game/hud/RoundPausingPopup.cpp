// RoundPausingPopup: the HUD's clock, the button map's listener and the back key.
#include "game/hud/RoundPausingPopup.h"

#include <memory>

#include "engine/event.h"
#include "game/hud/GameUILayer.h"
#include "game/shell/Popup.h"

// Holds the round still for as long as an offer is on screen. onEnter() pauses the HUD and
// registers both listeners: touches reach the derived class through callback_btn(), and the back
// key calls closePopup(). Removal leads to onExit(), which drops the listeners and resumes the
// HUD.
void RoundPausingPopup::closePopup() {
    removeFromParent();
}

void RoundPausingPopup::onEnter() {
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) hud->pauseGame();
    touchListener_ = addEventListener(
        buttons_.makeTouchListener([this](int code, engine::Node*) { callback_btn(code); }));
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) closePopup();
    };
    keyListener_ = engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        std::move(keys), popup::kKeyPriority);
}

void RoundPausingPopup::onExit() {
    removeEventListener(touchListener_);
    // This listener has a fixed priority and captures this, so it must be removed by hand before
    // the popup goes.
    engine::EventDispatcher::getInstance()->removeEventListener(keyListener_);
    touchListener_ = keyListener_ = nullptr;
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) {
        hud->resumeGame();
        hud->refreshItemCount();
    }
}
