// Sprite: factories, frame changes and the quad a sprite contributes to a draw call.
#include "engine/sprite.h"

#include "engine/sprite_batch_node.h"
#include "engine/texture_cache.h"

namespace engine {

// Builds sprites from an image file, a named frame, a texture or a plain colour, and turns each
// into a quad of four vertices and two triangles. The factories that take a picture end in the
// setSpriteFrame overload taking a SpriteFrame, which stores the frame and takes the content size
// from it. At draw time appendQuad combines that frame with the flips, the colour and the world
// transform. A sprite whose parent is a SpriteBatchNode skips its own visit.
Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create() {
    return std::make_unique<Sprite>();
}

// Sets no frame, so appendQuad skips its texture branch and the quad covers the whole content
// size.
std::unique_ptr<Sprite> Sprite::createWithColor(Color3B color, Size size) {
    auto sprite = create();
    sprite->setColor(color);
    sprite->setContentSize(size);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::create(std::string_view file) {
    return createWithTexture(TextureCache::getInstance()->addImage(file));
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrameName(std::string_view name) {
    const SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    auto sprite = createWithSpriteFrame(*frame);
    // Must follow createWithSpriteFrame, because setSpriteFrame clears the name.
    sprite->frameName_ = name;
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    auto sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    // A null texture yields a null sprite, so callers of create(file) must check the result too.
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::whole(std::move(texture)));
}

Status Sprite::setSpriteFrame(std::string_view name) {
    const SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // An unknown name fails and leaves the current frame in place.
    if (!frame) return fail("no sprite frame named '" + std::string(name) + "'");
    if (frameName_ == name) return {};
    setSpriteFrame(*frame);
    frameName_ = name;
    return {};
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    // A frame animation may show the same frame again (a one-frame loop, a repeated frame);
    // that is no visible change.
    const bool changed = frame_ != frame;
    frame_ = frame;
    // A stale name would make the overload taking a name return early when asked to go back to
    // that frame.
    frameName_.clear();
    // Runs for an unchanged frame too, so a content size set by hand is replaced.
    setContentSize(frame.originalSize);
    if (changed) markDirty();
}

std::unique_ptr<Animate> Sprite::createFrameAnimation(std::vector<std::string> frameNames,
                                                      float delayPerFrame) {
    return Animate::create<std::string>(std::move(frameNames), delayPerFrame,
                                        [](Node& node, const std::string& name) {
                                            // Nodes that are not sprites are ignored, and a name
                                            // that is not found keeps the previous picture.
                                            if (auto* sprite = dynamic_cast<Sprite*>(&node))
                                                static_cast<void>(sprite->setSpriteFrame(name));
                                        });
}

void Sprite::setFlippedX(bool on) {
    if (flipX_ == on) return;
    flipX_ = on;
    markDirty();
}

void Sprite::setFlippedY(bool on) {
    if (flipY_ == on) return;
    flipY_ = on;
    markDirty();
}

void Sprite::appendQuad(std::vector<Vertex>& vertices, std::vector<int>& indices,
                        const AffineTransform& world, uint8_t opacity) const {
    const Size size = getContentSize();
    Rect local{0, 0, size.width, size.height};
    // Corner texture coordinates: bottom-left, bottom-right, top-left, top-right.
    Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    if (frame_ && frame_->texture) {
        const SpriteFrame& f = *frame_;
        const float w = f.rect.size.width, h = f.rect.size.height;
        // Places a trimmed picture inside its original size: with original 100x80, rect 60x40 and
        // offset (5, -10), the quad starts at (25, 10).
        local = {(f.originalSize.width - w) / 2 + f.offset.x,
                 (f.originalSize.height - h) / 2 + f.offset.y, w, h};
        const float tw = static_cast<float>(f.texture->getPixelsWide());
        const float th = static_cast<float>(f.texture->getPixelsHigh());
        const float left = f.rect.origin.x / tw, top = f.rect.origin.y / th;
        if (f.rotated) {
            // The rect keeps its upright size, so on the texture it is h wide and w high. For
            // origin (10, 20), size 60x40 and a 200x100 texture, right is 50/200 = 0.25 and bottom
            // is 80/100 = 0.8.
            const float right = (f.rect.origin.x + h) / tw, bottom = (f.rect.origin.y + w) / th;
            uv[0] = {left, top};
            uv[1] = {left, bottom};
            uv[2] = {right, top};
            uv[3] = {right, bottom};
        } else {
            const float right = (f.rect.origin.x + w) / tw, bottom = (f.rect.origin.y + h) / th;
            uv[0] = {left, bottom};
            uv[1] = {right, bottom};
            uv[2] = {left, top};
            uv[3] = {right, top};
        }
    }
    // Flips swap texture coordinates only; the corners stay where they are.
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    const Color3B c = getColor();
    const Color4B color{c.r, c.g, c.b, opacity};
    const Vec2 corners[4] = {{local.getMinX(), local.getMinY()},
                             {local.getMaxX(), local.getMinY()},
                             {local.getMinX(), local.getMaxY()},
                             {local.getMaxX(), local.getMaxY()}};
    // Taken before the vertices are added, so the indices stay right in a shared buffer: after 8
    // vertices, the usual order gives 8, 9, 10, 10, 9, 11.
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({world.apply(corners[i]), uv[i], color});
    // A rotated frame's quad is split along the other diagonal: SDL's software renderer draws
    // quads split the usual way as plain (unrotated) rectangle copies.
    static constexpr int kUsual[6] = {0, 1, 2, 2, 1, 3};
    // These triangles share the edge 0-3, those of kUsual the edge 1-2.
    static constexpr int kOtherDiagonal[6] = {0, 1, 3, 0, 3, 2};
    const int* order = frame_ && frame_->rotated ? kOtherDiagonal : kUsual;
    for (int i = 0; i < 6; ++i) indices.push_back(base + order[i]);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0) return;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(4);
    indices.reserve(6);
    appendQuad(vertices, indices, world, opacity);
    // Needs the finished vertices, since appendQuad has already applied the world transform to
    // them.
    if (isOutsideVisibleArea(renderer, vertices)) return;
    renderer.drawTriangles(getTexture(), vertices, indices);
}

bool Sprite::isBatched() const {
    // Looks at the direct parent only; without a parent the cast gives null and the sprite counts
    // as unbatched.
    return dynamic_cast<const SpriteBatchNode*>(getParent()) != nullptr;
}

void Sprite::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    // The batch draws this sprite and its subtree in its own single call.
    if (isBatched()) return;
    Node::visit(renderer, parentWorld, parentOpacity);
}

}  // namespace engine
