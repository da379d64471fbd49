// ViewMapping: the design space (origin bottom-left, y up) shown over the renderer's output pixels
// (origin top-left, y down) by a ViewFit: on the desktop at one scale on both axes, as large as
// fits and centred, so a window of another shape gets bars at its sides or at its top and bottom
// instead of a stretched game; on the phone stretched over the whole screen. Input goes the other
// way through Director::convertFrameToDesign, with the same fit.
#pragma once

#include "engine/types.h"
#include "engine/view_fit.h"

namespace engine {

struct ViewMapping {
    Size design{480, 800};
    Size pixels{480, 800};
    ViewFit fit = ViewFit::KeepAspect;

    DesignFit current() const { return fitDesign(design, pixels, fit); }
    float scaleX() const { return current().scaleX; }
    float scaleY() const { return current().scaleY; }
    // Where the design area's top-left corner lies in the output.
    Vec2 offset() const { return current().offset; }
    Vec2 toPixels(Vec2 point) const {
        const DesignFit f = current();
        return {f.offset.x + point.x * f.scaleX, f.offset.y + (design.height - point.y) * f.scaleY};
    }
    // A design rectangle as a pixel rectangle (origin at its top-left corner).
    Rect toPixels(const Rect& r) const {
        const Vec2 topLeft = toPixels(Vec2{r.getMinX(), r.getMaxY()});
        return {topLeft.x, topLeft.y, r.size.width * scaleX(), r.size.height * scaleY()};
    }
    // The design area in the output.
    Rect area() const { return toPixels(Rect{0, 0, design.width, design.height}); }
};

}  // namespace engine
