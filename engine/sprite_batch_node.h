// SpriteBatchNode: a parent for sprites of one texture that submits all of them, with their
// transforms, visibility, opacity and colour, as a single draw call.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

class Sprite;

class SpriteBatchNode : public Node {
  public:
    explicit SpriteBatchNode(std::shared_ptr<Texture> texture, int capacity = 29);

    // An image file (packaged name or full path); empty handle when it cannot be read (the
    // reason is what TextureCache::addImage gives).
    static std::unique_ptr<SpriteBatchNode> create(std::string_view file, int capacity = 29);
    // Empty handle for an empty texture.
    static std::unique_ptr<SpriteBatchNode> createWithTexture(std::shared_ptr<Texture> texture,
                                                              int capacity = 29);

    const Texture* getTexture() const { return texture_.get(); }

    // Sprites of another texture (a mistake, but not a fatal one) are drawn one call each,
    // before the batch's own call.
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

  private:
    void collect(const Node& parent, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 Renderer& renderer);
    void addSprite(const Sprite& sprite, const AffineTransform& world, uint8_t opacity,
                   Renderer& renderer);

    std::shared_ptr<Texture> texture_;
    Rect cullRect_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
