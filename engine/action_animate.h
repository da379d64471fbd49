// Animate: frame animation. Shows frames 0..count-1 for delayPerFrame seconds each by calling a
// function with the node and the frame index; the node type decides what a frame is (a sprite
// passes its sprite frames through the handle-list form). Ends on the last frame.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/action.h"

namespace engine {

class Animate : public FiniteTimeAction {
  public:
    using ShowFrame = std::function<void(Node& target, size_t frameIndex)>;

    // Null when frameCount is 0, delayPerFrame is negative or showFrame is empty.
    static std::unique_ptr<Animate> create(size_t frameCount, float delayPerFrame,
                                           ShowFrame showFrame);
    // The same over a list of opaque frame handles: show(node, frames[i]). Frame is deduced from
    // the list alone, so show may be a plain lambda.
    template <class Frame>
    static std::unique_ptr<Animate> create(
        std::vector<Frame> frames, float delayPerFrame,
        std::type_identity_t<std::function<void(Node&, const Frame&)>> show) {
        if (!show) return nullptr;
        auto shared = std::make_shared<const std::vector<Frame>>(std::move(frames));
        return create(
            shared->size(), delayPerFrame,
            [shared, show = std::move(show)](Node& node, size_t i) { show(node, (*shared)[i]); });
    }

    Animate(size_t frameCount, float delayPerFrame, ShowFrame showFrame);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Until the next frame comes up, or until the end while the last one shows.
    double secondsUntilChangeAfter(double elapsed) const override;
    std::unique_ptr<Action> clone() const override;
    size_t getFrameCount() const { return frameCount_; }
    float getDelayPerFrame() const { return delay_; }

  private:
    size_t frameCount_;
    float delay_;
    ShowFrame show_;
    size_t shown_ = 0;
    bool anyShown_ = false;
};

}  // namespace engine
