// Instant actions: CallFunc and RemoveSelf.
#include "engine/action_instant.h"

#include "engine/node.h"

namespace engine {

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> func) {
    return std::make_unique<CallFunc>(std::move(func));
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    called_ = false;
}

void CallFunc::update(float t) {
    if (t < 1 || called_ || !target_) return;
    called_ = true;
    // A copy: the function may stop this action and so end its life at the end of the frame.
    if (auto func = func_) func();
}

std::unique_ptr<Action> CallFunc::clone() const {
    auto copy = std::make_unique<CallFunc>(func_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<RemoveSelf> RemoveSelf::create() {
    return std::make_unique<RemoveSelf>();
}

void RemoveSelf::update(float t) {
    if (t >= 1 && target_) target_->removeFromParent();
}

std::unique_ptr<Action> RemoveSelf::clone() const {
    auto copy = std::make_unique<RemoveSelf>();
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
