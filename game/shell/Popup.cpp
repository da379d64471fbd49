// Popup: the open-popup test and the dimmer.
#include "game/shell/Popup.h"

#include "engine/node.h"
#include "engine/sprite.h"
#include "game/shell/ScreenRect.h"

namespace popup {

bool hasOpenPopup(const engine::Node& node) {
    for (const engine::Node* child : node.getChildren()) {
        // Both ends of the range count: tags 100 and 120 match, 99 and 121 do not. Only direct
        // children are tested, so a popup opened inside another popup does not count for the
        // screen.
        if (child->getTag() >= kFirstTag && child->getTag() <= kLastTag) return true;
    }
    return false;
}

std::unique_ptr<engine::Sprite> makeDimmer() {
    return ScreenRect::create(engine::Color3B::kBlack, kDimmerOpacity);
}

engine::Sprite* addDimmer(engine::Node& popup) {
    auto dimmer = makeDimmer();
    if (!dimmer) return nullptr;
    return popup.addChild(std::move(dimmer), 0);
}

}  // namespace popup
