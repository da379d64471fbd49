// Popup: the open-popup test and the dimmer.
#include "game/shell/Popup.h"

#include "engine/node.h"
#include "engine/sprite.h"
#include "game/shell/SafeareaManager.h"

namespace popup {

bool hasOpenPopup(const engine::Node& node) {
    // Only direct children are looked at, not deeper ones. Both ends of the range count: tags 100
    // and 120 are popups, 121 is not.
    for (const engine::Node* child : node.getChildren()) {
        if (child->getTag() >= kFirstTag && child->getTag() <= kLastTag) return true;
    }
    return false;
}

std::unique_ptr<engine::Sprite> makeDimmer() {
    auto dimmer = engine::Sprite::createWithColor(engine::Color3B::kBlack, {480, 800});
    if (!dimmer) return nullptr;
    dimmer->setPosition(240, 400);
    dimmer->setOpacity(kDimmerOpacity);
    const engine::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
    dimmer->setScaleX(scale.x);
    dimmer->setScaleY(scale.y);
    return dimmer;
}

engine::Sprite* addDimmer(engine::Node& popup) {
    auto dimmer = makeDimmer();
    // Without a dimmer the popup still opens, only undimmed. Otherwise the popup takes ownership
    // and the returned pointer merely refers to its child.
    if (!dimmer) return nullptr;
    return popup.addChild(std::move(dimmer), 0);
}

}  // namespace popup
