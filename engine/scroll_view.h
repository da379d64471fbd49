// ScrollView: a vertical window onto a taller container. Dragging inside the view scrolls the
// container; whatever lies outside the view is clipped.
#pragma once

#include <memory>
#include <optional>

#include "engine/scene.h"

namespace engine {

class ScrollView : public Layer {
  public:
    // The view is placed by its lower-left corner; the container starts as large as the view.
    explicit ScrollView(Size viewSize);
    static std::unique_ptr<ScrollView> create(Size viewSize);

    // Children of the scrolled content go here.
    Node* getContainer() const { return container_; }
    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    void setContainerSize(Size size);
    Size getContainerSize() const;

    // The container's position in the view; y runs from getMinOffsetY() (top of the content
    // showing) to 0 (bottom showing). Out-of-range values are clamped.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const;
    float getMinOffsetY() const;
    void scrollToTop() { setContentOffset({0, getMinOffsetY()}); }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // True while a finger that moved the content is down.
    bool isDragging() const { return dragging_; }

  private:
    Node* container_ = nullptr;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    std::optional<Rect> outerClip_;
};

}  // namespace engine
