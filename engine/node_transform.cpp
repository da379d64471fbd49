// Node: transform and look (position, anchor, size, scale, rotation, opacity, colour), the
// coordinate conversions, and the default drawing walk.
#include "engine/node.h"

#include <cmath>
#include <numbers>

#include "engine/renderer.h"

namespace engine {

// Stores a node's geometry and look, builds its matrices and walks its subtree to draw. The
// setters that accept a new value store it and mark the node dirty; geometry setters also
// invalidate the cached local matrix, which getNodeToParentTransform rebuilds on the next request.
// World conversions climb the parent chain on each call, so moving a parent needs no change in its
// children. visit goes the other way, handing the matrix and opacity down so that no ancestor is
// walked again.
void Node::markTransformDirty() {
    transformDirty_ = true;
    markDirty();
}

void Node::setPosition(Vec2 p) {
    // A NaN or infinite coordinate leaves the old position in place, since it would otherwise
    // spread through the matrix to the whole subtree.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p == position_) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || a == anchor_) return;
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    if (!std::isfinite(s.width) || !std::isfinite(s.height)) return;
    // Clamping comes before the comparison, so a negative size on an already empty node changes
    // nothing.
    s.width = std::max(s.width, 0.f);
    s.height = std::max(s.height, 0.f);
    if (s == contentSize_) return;
    contentSize_ = s;
    markTransformDirty();
}

void Node::setScale(float s) {
    if (!std::isfinite(s)) return;
    scaleX_ = scaleY_ = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    if (!std::isfinite(s)) return;
    scaleX_ = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    if (!std::isfinite(s)) return;
    scaleY_ = s;
    markTransformDirty();
}

void Node::setRotation(float degreesClockwise) {
    if (!std::isfinite(degreesClockwise)) return;
    rotation_ = degreesClockwise;
    markTransformDirty();
}

void Node::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    markDirty();
}

void Node::setOpacity(uint8_t o) {
    if (o == opacity_) return;
    opacity_ = o;
    markDirty();
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (on == cascadeOpacity_) return;
    cascadeOpacity_ = on;
    markDirty();
}

uint8_t Node::getDisplayedOpacity() const {
    // A parent that does not cascade ends the climb. With cascading, 128 under a displayed 128
    // gives 128 * 128 / 255 = 64, the same integer rounding as in visit.
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setColor(Color3B c) {
    if (c == color_) return;
    color_ = c;
    markDirty();
}

// Scale about the anchor, rotate clockwise about it, then move the anchor to the position.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const float cosR = static_cast<float>(std::cos(radians));
    const float sinR = static_cast<float>(std::sin(radians));
    AffineTransform t;
    t.a = cosR * scaleX_;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees and scale
    // 1, (1, 0) maps to (0, -1).
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Chosen so that the anchor lands exactly on the position: a 100 x 40 node anchored at (0.5,
    // 0.5) and placed at (200, 100), unrotated and unscaled, gets the offset (150, 80).
    t.tx = position_.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = position_.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// --- drawing --------------------------------------------------------------------------------

void Node::setDrawSteps(DrawStep before, DrawStep after) {
    beforeDraw_ = std::move(before);
    afterDraw_ = std::move(after);
    markDirty();
}

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

// Children with a negative local z-order are drawn under this node, the others above it.
void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    const auto displayed = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // Without cascading, children start again from full opacity instead of inheriting this node's.
    const uint8_t forChildren = cascadeOpacity_ ? displayed : 255;
    if (beforeDraw_) beforeDraw_(renderer);
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // Relies on getChildren being sorted by z-order; the second loop resumes at the index where
    // this one stops.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) {
        children[i]->visit(renderer, world, forChildren);
    }
    draw(renderer, world, displayed);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, forChildren);
    if (afterDraw_) afterDraw_(renderer);
}

}  // namespace engine
