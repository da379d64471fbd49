// RoundPausingPopup: the HUD's clock, the button map's listener and the back key.
#include "game/hud/RoundPausingPopup.h"

#include <memory>

#include "engine/event.h"
#include "game/hud/GameUILayer.h"
#include "game/shell/Popup.h"

void RoundPausingPopup::closePopup() {
    removeFromParent();
}

bool RoundPausingPopup::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void RoundPausingPopup::onBackKey() {
    closePopup();
}

// The lambda calls the pure virtual callback_btn only when a touch arrives. Calling it from this
// constructor would fail, as the derived part does not exist yet.
RoundPausingPopup::RoundPausingPopup(ButtonMap::Variant variant) : buttons_(variant, *this) {
    listenForTouches(
        buttons_.makeTouchListener([this](int code, engine::Node*) { callback_btn(code); }));
}

void RoundPausingPopup::onEnter() {
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) hud->pauseGame();
}

void RoundPausingPopup::onExit() {
    // Every way of closing passes through here, so subclasses need not restart the clock or
    // refresh the count themselves.
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) {
        hud->resumeGame();
        hud->refreshItemCount();
    }
}
