// SpriteBatchNode: gathers the quads of its sprite subtree in drawing order, skips those wholly
// outside the visible (clipped) area, and draws the rest in one call.
#include "engine/sprite_batch_node.h"

#include <algorithm>

#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Rectangles that do not meet give a zero size, not a negative one: x ranges 0 to 100 and 150 to
// 200 give x0 = 150, x1 = 100 and a width of 0.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// A parent that does not cascade leaves the child's own opacity as it is. Otherwise the two are
// multiplied as fractions of 255, rounding down: 128 under 128 gives 16384 / 255 = 64.
uint8_t childOpacity(const Node& parent, const Node& child, uint8_t parentOpacity) {
    if (!parent.isCascadeOpacityEnabled()) return child.getOpacity();
    return static_cast<uint8_t>(child.getOpacity() * parentOpacity / 255);
}

}  // namespace

SpriteBatchNode::SpriteBatchNode(std::shared_ptr<Texture> texture, int capacity)
    : texture_(std::move(texture)) {
    // The capacity only reserves room for that many quads, at 4 vertices and 6 indices each; the
    // vectors grow past it when needed. Zero or a negative value counts as 1, so the conversion to
    // size_t cannot wrap.
    const size_t quads = static_cast<size_t>(std::max(capacity, 1));
    vertices_.reserve(quads * 4);
    indices_.reserve(quads * 6);
}

std::unique_ptr<SpriteBatchNode> SpriteBatchNode::create(std::string_view file, int capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

std::unique_ptr<SpriteBatchNode> SpriteBatchNode::createWithTexture(
    std::shared_ptr<Texture> texture, int capacity) {
    if (!texture) return nullptr;
    return std::make_unique<SpriteBatchNode>(std::move(texture), capacity);
}

void SpriteBatchNode::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    // Clearing keeps the allocated storage, so later frames reuse it.
    vertices_.clear();
    indices_.clear();
    // Has to be set before collect, because addSprite tests every quad of the batch's own texture
    // against it.
    cullRect_ = renderer.getViewRect();
    if (auto clip = renderer.getClipRect()) cullRect_ = intersection(cullRect_, *clip);
    collect(*this, world, opacity, renderer);
    if (!indices_.empty()) renderer.drawTriangles(texture_.get(), vertices_, indices_);
}

// Walks the subtree depth first, handing down the accumulated transform and opacity. Quads drawn
// in one call have no order but that of their indices, so the order of the addSprite calls decides
// what covers what. A hidden child, or one that is no Sprite, is passed over with everything below
// it.
void SpriteBatchNode::collect(const Node& parent, const AffineTransform& parentWorld,
                              uint8_t parentOpacity, Renderer& renderer) {
    for (const Node* child : parent.getChildren()) {
        const auto* sprite = dynamic_cast<const Sprite*>(child);
        if (!sprite || !sprite->isVisible()) continue;
        const AffineTransform world = parentWorld.concat(sprite->getNodeToParentTransform());
        const uint8_t opacity = childOpacity(parent, *sprite, parentOpacity);
        const auto& children = sprite->getChildren();
        const bool hasBehind = !children.empty() && children.front()->getLocalZOrder() < 0;
        if (!hasBehind) addSprite(*sprite, world, opacity, renderer);
        if (!children.empty()) collect(*sprite, world, opacity, renderer);
        if (hasBehind) addSprite(*sprite, world, opacity, renderer);
    }
}

void SpriteBatchNode::addSprite(const Sprite& sprite, const AffineTransform& world, uint8_t opacity,
                                Renderer& renderer) {
    if (opacity == 0) return;
    // One draw call takes one texture, so such a quad goes into lists of its own and leaves the
    // batch's lists untouched. A sprite without a frame has a null texture and takes this path
    // too.
    if (sprite.getTexture() != texture_.get()) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        sprite.appendQuad(vertices, indices, world, opacity);
        renderer.drawTriangles(sprite.getTexture(), vertices, indices);
        return;
    }
    // The quad is appended first, then measured, and taken back if it cannot be seen. All four
    // corners are compared because a rotated or mirrored sprite may have any of them outermost.
    const size_t first = vertices_.size();
    sprite.appendQuad(vertices_, indices_, world, opacity);
    float minX = vertices_[first].position.x, maxX = minX;
    float minY = vertices_[first].position.y, maxY = minY;
    for (size_t i = first + 1; i < vertices_.size(); ++i) {
        minX = std::min(minX, vertices_[i].position.x);
        maxX = std::max(maxX, vertices_[i].position.x);
        minY = std::min(minY, vertices_[i].position.y);
        maxY = std::max(maxY, vertices_[i].position.y);
    }
    // The comparisons are strict, so a quad that just touches the edge of the area is kept.
    if (maxX < cullRect_.getMinX() || minX > cullRect_.getMaxX() || maxY < cullRect_.getMinY() ||
        minY > cullRect_.getMaxY()) {
        // Both lists must shrink together by exactly what appendQuad added, as the next sprite
        // takes its base index from the vertex count. With three quads kept, a rejected fourth
        // takes the lists from 16 and 24 entries back to 12 and 18.
        vertices_.resize(first);
        indices_.resize(indices_.size() - 6);
    }
}

}  // namespace engine
