// ScrollView: a one-touch listener that claims touches inside the view and moves the container,
// and draw steps that clip to the view (within any clip already in force).
#include "engine/scroll_view.h"

#include <algorithm>

#include "engine/event.h"
#include "engine/renderer.h"

namespace engine {
namespace {

// Scrolling comes down to one value, the container's y position, which setContentOffset() clamps
// between getMinOffsetY() and 0. Drags feed the finger's vertical movement into it, and both size
// setters pass the current offset through it again so that it fits the new range. For drawing, the
// first step saves the renderer's clip in outerClip_ and narrows it to the view, and the second
// puts the saved clip back, so the two work only as a pair around the content.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Spans that do not meet, such as x 0 to 10 and 20 to 30, would give a width of -10; the floor
    // at 0 makes that an empty clip.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

ScrollView::ScrollView(Size viewSize) {
    setContentSize(viewSize);
    container_ = addChild(std::make_unique<Node>());
    container_->setContentSize(viewSize);

    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    listener->onTouchBegan = [this](const Touch& touch) {
        if (!touchEnabled_ || !isVisible()) return false;
        const Vec2 local = convertToNodeSpace(touch.getLocation());
        const Size view = getContentSize();
        return Rect{0, 0, view.width, view.height}.containsPoint(local);
    };
    listener->onTouchMoved = [this](const Touch& touch) {
        const float dy = convertToNodeSpace(touch.getLocation()).y -
                         convertToNodeSpace(touch.getPreviousLocation()).y;
        // A purely horizontal move does not count as dragging.
        if (dy == 0) return;
        dragging_ = true;
        setContentOffset(getContentOffset() + Vec2{0, dy});
    };
    listener->onTouchEnded = [this](const Touch&) { dragging_ = false; };
    listener->onTouchCancelled = [this](const Touch&) { dragging_ = false; };
    addEventListener(std::move(listener));

    setDrawSteps(
        [this](Renderer& renderer) {
            outerClip_ = renderer.getClipRect();
            const Size view = getContentSize();
            Rect clip = getNodeToWorldTransform().apply(Rect{0, 0, view.width, view.height});
            if (outerClip_) clip = intersect(clip, *outerClip_);
            renderer.setClipRect(clip);
        },
        [this](Renderer& renderer) { renderer.setClipRect(outerClip_); });
}

std::unique_ptr<ScrollView> ScrollView::create(Size viewSize) {
    return std::make_unique<ScrollView>(
        Size{std::max(0.f, viewSize.width), std::max(0.f, viewSize.height)});
}

void ScrollView::setViewSize(Size size) {
    setContentSize({std::max(0.f, size.width), std::max(0.f, size.height)});
    setContentOffset(getContentOffset());
}

void ScrollView::setContainerSize(Size size) {
    container_->setContentSize({std::max(0.f, size.width), std::max(0.f, size.height)});
    // In a view 300 high at offset -500, cutting the container from 800 to 400 moves the offset to
    // -100.
    setContentOffset(getContentOffset());
}

Size ScrollView::getContainerSize() const {
    return container_->getContentSize();
}

float ScrollView::getMinOffsetY() const {
    // A container shorter than the view gives 0, not a positive value, which would break
    // std::clamp's rule that the lower bound must not exceed the upper.
    return std::min(0.f, getContentSize().height - container_->getContentSize().height);
}

void ScrollView::setContentOffset(Vec2 offset) {
    container_->setPosition({0, std::clamp(offset.y, getMinOffsetY(), 0.f)});
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) dragging_ = false;
}

}  // namespace engine
