// ViewFit: how the design space is shown in a frame of another shape, the one rule the drawing
// and the input mapping share.
#pragma once

#include <algorithm>

#include "engine/types.h"

namespace engine {

enum class ViewFit {
    // One scale on both axes, as large as fits, centred: bars beside or above and below.
    KeepAspect,
    // The whole frame, x and y stretched independently (the phone's screen).
    Exact,
};

// The design space in the frame: pixels per design unit on each axis, and where the design
// area's top-left corner lies (frame origin top-left).
struct DesignFit {
    float scaleX = 1;
    float scaleY = 1;
    Vec2 offset{};
};

inline DesignFit fitDesign(Size design, Size frame, ViewFit fit) {
    if (!(design.width > 0) || !(design.height > 0)) return {};
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    if (fit == ViewFit::KeepAspect) sx = sy = std::min(sx, sy);
    return {
        sx, sy, {(frame.width - design.width * sx) / 2, (frame.height - design.height * sy) / 2}};
}

}  // namespace engine
