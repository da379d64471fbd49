// Instant actions: a call to a function and removal of the node from its parent. Both act once,
// on their first step (or when a sequence reaches them).
#pragma once

#include <functional>
#include <memory>

#include "engine/action.h"

namespace engine {

class CallFunc : public FiniteTimeAction {
  public:
    // An empty function makes an action that does nothing.
    static std::unique_ptr<CallFunc> create(std::function<void()> func);
    explicit CallFunc(std::function<void()> func) : FiniteTimeAction(0), func_(std::move(func)) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    std::function<void()> func_;
    bool called_ = false;
};

// Removes the target from its parent (destroyed at the end of the frame).
class RemoveSelf : public FiniteTimeAction {
  public:
    static std::unique_ptr<RemoveSelf> create();
    RemoveSelf() : FiniteTimeAction(0) {}
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

}  // namespace engine
