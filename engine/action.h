// Action: a timed change applied to a node, stepped once per frame by the action manager.
// FiniteTimeAction is the base of every action with a duration (0 = instant).
#pragma once

#include <algorithm>
#include <memory>

namespace engine {

class Node;

class Action {
  public:
    static constexpr int kInvalidTag = -1;

    virtual ~Action() = default;
    Action() = default;
    Action(const Action&) = default;
    Action& operator=(const Action&) = delete;

    // Binds the action to its node and resets its progress; the manager calls it on runAction.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds until a step can next change the target, so that an idle frame loop may sleep
    // that long. 0 = the next step may change it (anything that interpolates). Never later than
    // the real change; earlier only costs a wasted wake-up. The default is 0.
    virtual double secondsUntilNextChange() const { return 0; }
    // Detaches from the node; a stopped action changes nothing any more.
    virtual void stop();
    // A fresh copy, not started, that can run on another node.
    virtual std::unique_ptr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;

  private:
    int tag_ = kInvalidTag;
};

// An action that ends after getDuration() seconds. Progress reaches update(1) exactly once the
// elapsed time covers the duration; a duration of 0 applies the end state on the first step.
class FiniteTimeAction : public Action {
  public:
    explicit FiniteTimeAction(float duration) : duration_(duration > 0 ? duration : 0) {}

    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    // Time that went past the duration in the last step (carried on by repeat-forever).
    double getOverrun() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // From the action's own elapsed time; 0 once it is done.
    double secondsUntilNextChange() const override;
    // Applies progress t in [0, 1]. Containers drive their children through this.
    virtual void update(float t) = 0;
    // The same for an action driven through update(): seconds from the given elapsed time (the
    // time into this action that the last update stood for) until an update can next change the
    // target. Never past the action's own end, where a container moves on. The default is 0.
    virtual double secondsUntilChangeAfter(double) const { return 0; }
    std::unique_ptr<FiniteTimeAction> cloneFinite() const;

  protected:
    // Tolerance for float frame times adding up to a boundary (0.1f * 3 < 0.3f).
    static constexpr double kTimeEpsilon = 1e-6;
    // Seconds from `elapsed` until a boundary at `boundary` is crossed, allowing for the
    // epsilon with which steps reach it.
    static double secondsUntil(double boundary, double elapsed) {
        return std::max(0.0, boundary - elapsed - kTimeEpsilon);
    }
    void setDuration(float d) { duration_ = d > 0 ? d : 0; }

  private:
    float duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// Every action with a duration; kept as a name for the timed actions.
using ActionInterval = FiniteTimeAction;

}  // namespace engine
