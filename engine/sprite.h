// Sprite: a node showing an atlas frame, an image file, or an untextured colour rectangle.
// Anchored at its centre. Inside a SpriteBatchNode it is drawn by the batch, not by itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action_animate.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/result.h"
#include "engine/sprite_frame.h"

namespace engine {

class Sprite : public Node {
  public:
    Sprite();

    // Untextured: a rectangle of the node's colour, sized by setContentSize.
    static std::unique_ptr<Sprite> create();
    static std::unique_ptr<Sprite> createWithColor(Color3B color, Size size);
    // An image file (PNG or WebP, packaged name or full path); empty handle when unreadable
    // (TextureCache::addImage says why).
    static std::unique_ptr<Sprite> create(std::string_view file);
    // A frame of the sprite-frame cache; empty handle when no frame has that name.
    static std::unique_ptr<Sprite> createWithSpriteFrameName(std::string_view name);
    static std::unique_ptr<Sprite> createWithSpriteFrame(const SpriteFrame& frame);
    // Empty handle for an empty texture.
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);

    // Shows another frame of the cache; fails, keeping the current one, when the name is
    // unknown.
    Status setSpriteFrame(std::string_view name);
    void setSpriteFrame(const SpriteFrame& frame);
    const std::optional<SpriteFrame>& getSpriteFrame() const { return frame_; }
    const std::string& getSpriteFrameName() const { return frameName_; }
    const Texture* getTexture() const { return frame_ ? frame_->texture.get() : nullptr; }

    // A frame animation for a sprite: each named frame of the cache for delayPerFrame seconds,
    // ending on the last. Empty handle for no names or a negative delay; run it on a Sprite.
    static std::unique_ptr<Animate> createFrameAnimation(std::vector<std::string> frameNames,
                                                         float delayPerFrame);

    void setFlippedX(bool on);
    void setFlippedY(bool on);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Appends this sprite's quad (4 vertices, 6 indices) under the given node-to-world transform.
    void appendQuad(std::vector<Vertex>& vertices, std::vector<int>& indices,
                    const AffineTransform& world, uint8_t opacity) const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld,
               uint8_t parentOpacity) override;

  private:
    bool isBatched() const;

    std::optional<SpriteFrame> frame_;
    std::string frameName_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
