// ViewMapping: the exact-fit stretch of the design space (origin bottom-left, y up) over the
// renderer's output pixels (origin top-left, y down), for drawing. Input goes the other way
// through Director::convertFrameToDesign.
#pragma once

#include "engine/types.h"

namespace engine {

struct ViewMapping {
    Size design{480, 800};
    Size pixels{480, 800};

    float scaleX() const { return design.width > 0 ? pixels.width / design.width : 1.f; }
    float scaleY() const { return design.height > 0 ? pixels.height / design.height : 1.f; }
    Vec2 toPixels(Vec2 point) const {
        return {point.x * scaleX(), (design.height - point.y) * scaleY()};
    }
    // A design rectangle as a pixel rectangle (origin at its top-left corner).
    Rect toPixels(const Rect& r) const {
        const Vec2 topLeft = toPixels(Vec2{r.getMinX(), r.getMaxY()});
        return {topLeft.x, topLeft.y, r.size.width * scaleX(), r.size.height * scaleY()};
    }
};

}  // namespace engine
