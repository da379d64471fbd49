// LayerColor: one untextured quad over the layer's content rectangle.
#include "engine/layer_color.h"

#include <algorithm>

namespace engine {

LayerColor::LayerColor() = default;

// Sets only the colour; the size stays what the Layer base gives it.
std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
    auto layer = std::make_unique<LayerColor>();
    layer->setColor4B(color);
    return layer;
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = create(color);
    layer->setContentSize({std::max(0.f, width), std::max(0.f, height)});
    return layer;
}

// Stores no colour of its own: the channels go to the node's colour and alpha to its opacity, so
// getColor4B also reflects later setColor and setOpacity calls.
void LayerColor::setColor4B(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

Color4B LayerColor::getColor4B() const {
    const Color3B c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

// Alpha comes from the `opacity` argument, not from getOpacity().
void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    const Size size = getContentSize();
    const Color3B c = getColor();
    drawSolidRect(renderer, world, {0, 0, size.width, size.height}, {c.r, c.g, c.b, opacity});
}

void drawSolidRect(Renderer& renderer, const AffineTransform& world, const Rect& local,
                   Color4B color) {
    // A fully transparent or empty rectangle adds no draw call.
    if (color.a == 0 || local.size.width <= 0 || local.size.height <= 0) return;
    // Each corner is transformed separately, so a rotated layer is drawn rotated.
    const Vertex vertices[4] = {{world.apply(Vec2{local.getMinX(), local.getMinY()}), {}, color},
                                {world.apply(Vec2{local.getMaxX(), local.getMinY()}), {}, color},
                                {world.apply(Vec2{local.getMinX(), local.getMaxY()}), {}, color},
                                {world.apply(Vec2{local.getMaxX(), local.getMaxY()}), {}, color}};
    // Two triangles sharing the diagonal between corners 1 and 2.
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(nullptr, vertices, indices);
}

}  // namespace engine
