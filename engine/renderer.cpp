// Renderer helpers: what part of the design space is visible, for skipping hidden geometry.
#include "engine/renderer.h"

#include <algorithm>

namespace engine {

// Intersects the view with the clip rectangle and tests the bounding box of some geometry against
// the result. The test errs towards drawing: a box that overlaps the area or merely touches its
// edge is kept, even when no triangle inside it reaches the area.
Rect visibleArea(const Renderer& renderer) {
    Rect area = renderer.getViewRect();
    if (const auto clip = renderer.getClipRect()) {
        const float x0 = std::max(area.getMinX(), clip->getMinX());
        const float y0 = std::max(area.getMinY(), clip->getMinY());
        const float x1 = std::min(area.getMaxX(), clip->getMaxX());
        const float y1 = std::min(area.getMaxY(), clip->getMaxY());
        // Disjoint rectangles would give a negative size: a view ending at x 480 and a clip
        // starting at 500 give -20, held at 0.
        area = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    return area;
}

bool isOutside(const Rect& area, std::span<const Vertex> vertices) {
    // Must come before vertices[0] is read.
    if (vertices.empty()) return true;
    float minX = vertices[0].position.x, maxX = minX;
    float minY = vertices[0].position.y, maxY = minY;
    for (const Vertex& v : vertices.subspan(1)) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return maxX < area.getMinX() || minX > area.getMaxX() || maxY < area.getMinY() ||
           minY > area.getMaxY();
}

bool isOutsideVisibleArea(const Renderer& renderer, std::span<const Vertex> vertices) {
    return isOutside(visibleArea(renderer), vertices);
}

}  // namespace engine
