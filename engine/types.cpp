// Value types: vector length and affine transform algebra.
#include "engine/types.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Computes vector lengths and composes, inverts and applies affine transforms, where (a, b) and
// (c, d) are the images of the unit x and y vectors.
float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    // A collapsed transform, such as scale 0, yields the identity instead of dividing by zero.
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    // Scale 2 with tx 10 inverts to scale 0.5 with tx -5, taking 14 back to 2.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                       apply(Vec2{r.getMinX(), r.getMaxY()}),
                       apply(Vec2{r.getMaxX(), r.getMaxY()})};
    // Rotation or mirroring can make any corner the extreme one.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
