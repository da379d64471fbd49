// Compound actions: Sequence (one after another), Spawn (together), Repeat (n times) and
// RepeatForever. Time that overshoots one part carries into the next, and every part reaches its
// exact end state.
#pragma once

#include <memory>
#include <vector>

#include "engine/action.h"

namespace engine {

using FiniteActions = std::vector<std::unique_ptr<FiniteTimeAction>>;

class Sequence : public FiniteTimeAction {
  public:
    // Null parts are skipped; with no parts the sequence ends on its first step.
    static std::unique_ptr<Sequence> create(FiniteActions actions);
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        FiniteActions list;
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    explicit Sequence(FiniteActions actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The current part's answer; 0 before the first step.
    double secondsUntilChangeAfter(double elapsed) const override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    FiniteActions actions_;
    std::vector<double> starts_;  // start time of each part
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
  public:
    static std::unique_ptr<Spawn> create(FiniteActions actions);
    template <class... A>
    static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
        FiniteActions list;
        (list.push_back(std::move(actions)), ...);
        return create(std::move(list));
    }
    explicit Spawn(FiniteActions actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The soonest answer of the parts still running.
    double secondsUntilChangeAfter(double elapsed) const override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    FiniteActions actions_;
    std::vector<bool> finished_;
};

// Runs the inner action `times` times in a row, restarting it from the node's current state.
class Repeat : public FiniteTimeAction {
  public:
    // Null inner actions give nullptr.
    static std::unique_ptr<Repeat> create(std::unique_ptr<FiniteTimeAction> inner, unsigned times);
    Repeat(std::unique_ptr<FiniteTimeAction> inner, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The answer of the inner action for the current round.
    double secondsUntilChangeAfter(double elapsed) const override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    std::unique_ptr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Restarts the inner action whenever it ends, carrying the overshoot into the next round; never
// done. An inner action of zero duration runs once per frame.
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<FiniteTimeAction> inner);
    explicit RepeatForever(std::unique_ptr<FiniteTimeAction> inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return !inner_; }
    // The inner action's answer for the round under way.
    double secondsUntilNextChange() const override;
    void stop() override;
    std::unique_ptr<Action> clone() const override;

  private:
    std::unique_ptr<FiniteTimeAction> inner_;
};

}  // namespace engine
