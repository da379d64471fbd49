// LayerColor: a layer filled with one colour (its alpha is the layer's opacity), placed by its
// lower-left corner like every layer.
#pragma once

#include <memory>

#include "engine/renderer.h"
#include "engine/scene.h"

namespace engine {

class LayerColor : public Layer {
  public:
    LayerColor();

    // Covers the design space.
    static std::unique_ptr<LayerColor> create(Color4B color);
    // Negative sizes are taken as zero.
    static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);

    void setColor4B(Color4B color);
    Color4B getColor4B() const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
};

// Appends a solid rectangle (local coordinates) under a transform; shared by the filled nodes.
void drawSolidRect(Renderer& renderer, const AffineTransform& world, const Rect& local,
                   Color4B color);

}  // namespace engine
