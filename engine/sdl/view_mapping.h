// ViewMapping: the design space (origin bottom-left, y up) shown over the renderer's output pixels
// (origin top-left, y down) at one scale on both axes, as large as fits and centred, so a window
// of another shape gets bars at its sides or at its top and bottom instead of a stretched game.
// Input goes the other way through Director::convertFrameToDesign, with the same fit.
#pragma once

#include <algorithm>

#include "engine/types.h"

namespace engine {

struct ViewMapping {
    Size design{480, 800};
    Size pixels{480, 800};

    float scale() const {
        if (!(design.width > 0) || !(design.height > 0)) return 1.f;
        return std::min(pixels.width / design.width, pixels.height / design.height);
    }
    float scaleX() const { return scale(); }
    float scaleY() const { return scale(); }
    // Where the design area's top-left corner lies in the output.
    Vec2 offset() const {
        return {(pixels.width - design.width * scale()) / 2,
                (pixels.height - design.height * scale()) / 2};
    }
    Vec2 toPixels(Vec2 point) const {
        const Vec2 o = offset();
        return {o.x + point.x * scale(), o.y + (design.height - point.y) * scale()};
    }
    // A design rectangle as a pixel rectangle (origin at its top-left corner).
    Rect toPixels(const Rect& r) const {
        const Vec2 topLeft = toPixels(Vec2{r.getMinX(), r.getMaxY()});
        return {topLeft.x, topLeft.y, r.size.width * scale(), r.size.height * scale()};
    }
    // The design area in the output.
    Rect area() const { return toPixels(Rect{0, 0, design.width, design.height}); }
};

}  // namespace engine
