// Action base classes: target binding and elapsed-time progress.
#include "engine/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void FiniteTimeAction::step(float dt) {
    if (!target_ || done_) return;
    elapsed_ += std::max(dt, 0.f);
    if (duration_ == 0 || elapsed_ + kTimeEpsilon >= duration_) {
        // Set before update(1), so isDone() already answers true to code the final update runs,
        // and a restart made from there is not overwritten afterwards.
        done_ = true;
        update(1.f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

bool FiniteTimeAction::isDone() const {
    return done_;
}

double FiniteTimeAction::secondsUntilNextChange() const {
    return done_ ? 0 : secondsUntilChangeAfter(elapsed_);
}

std::unique_ptr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    // The cast is unchecked: it relies on clone() of a finite action returning another
    // FiniteTimeAction, which every override has to keep true.
    return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().release()));
}

}  // namespace engine
