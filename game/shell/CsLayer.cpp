// CsLayer: the button map's touches and the back-key rule of the reference button-map screen.
#include "game/shell/CsLayer.h"

CsLayer::CsLayer() : buttons_(ButtonMap::Variant::R, *this) {
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

void CsLayer::setTouchObjectOpacity(engine::Node* node, float opacity) {
    buttons_.setTouchObjectOpacity(node, opacity);
}

void CsLayer::callback_btn(int) {}

void CsLayer::onBackKey() {
    callback_btn(kTagBackKey);
}
