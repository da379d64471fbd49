// Animate: maps progress to a frame index and shows each frame once as it comes up.
#include "engine/action_animate.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<Animate> Animate::create(size_t frameCount, float delayPerFrame,
                                         ShowFrame showFrame) {
    if (frameCount == 0 || !(delayPerFrame >= 0) || !std::isfinite(delayPerFrame) || !showFrame) {
        return nullptr;
    }
    return std::make_unique<Animate>(frameCount, delayPerFrame, std::move(showFrame));
}

Animate::Animate(size_t frameCount, float delayPerFrame, ShowFrame showFrame)
    : FiniteTimeAction(static_cast<float>(frameCount * static_cast<double>(delayPerFrame))),
      frameCount_(frameCount),
      delay_(delayPerFrame),
      show_(std::move(showFrame)) {}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    anyShown_ = false;
}

void Animate::update(float t) {
    if (!target_ || frameCount_ == 0 || !show_) return;
    size_t index = frameCount_ - 1;
    if (t < 1) {
        // Frame i covers [i, i + 1) delays; the epsilon keeps float steps from landing just short.
        const double position = static_cast<double>(t) * frameCount_ + kTimeEpsilon;
        index = std::min(frameCount_ - 1, static_cast<size_t>(position));
    }
    if (anyShown_ && index == shown_) return;
    anyShown_ = true;
    shown_ = index;
    show_(*target_, index);
}

double Animate::secondsUntilChangeAfter(double elapsed) const {
    if (!anyShown_) return 0;
    if (shown_ + 1 >= frameCount_) return secondsUntil(getDuration(), elapsed);
    // Where update() moves on: an epsilon of a frame before the frame's nominal start.
    const double perFrame = static_cast<double>(getDuration()) / static_cast<double>(frameCount_);
    const double next = (static_cast<double>(shown_ + 1) - kTimeEpsilon) * perFrame;
    return secondsUntil(next, elapsed);
}

std::unique_ptr<Action> Animate::clone() const {
    auto copy = std::make_unique<Animate>(frameCount_, delay_, show_);
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
