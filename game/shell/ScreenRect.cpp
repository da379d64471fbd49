// ScreenRect: the design's full size, widened by the screen's width over the design's.
#include "game/shell/ScreenRect.h"

#include <algorithm>

#include "game/shell/SafeareaManager.h"

namespace {

constexpr engine::Size kDesign{480.f, 800.f};

}  // namespace

std::unique_ptr<ScreenRect> ScreenRect::create(engine::Color3B colour, uint8_t opacity) {
    auto rect = std::make_unique<ScreenRect>();
    rect->setColor(colour);
    rect->setContentSize(kDesign);
    rect->setPosition(kDesign.width / 2, kDesign.height / 2);
    rect->setOpacity(opacity);
    const engine::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
    rect->setScaleX(scale.x);
    rect->setScaleY(scale.y);
    return rect;
}

void ScreenRect::onDesignSize(engine::Size design) {
    // The max keeps the factor at 1 or above: a width of 960 gives 2, a width of 400 gives 1.
    const float wider = std::max(design.width, kDesign.width) / kDesign.width;
    // Worked out from the background scale, not the current one, so repeated calls do not multiply
    // up. The height keeps the scale that create gave it.
    setScaleX(SafeareaManager::getInstance()->getBgScale().x * wider);
}
