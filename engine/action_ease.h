// Easing wrappers: reshape the progress of an inner timed action with a power curve of the given
// rate (rate 1 = linear).
#pragma once

#include <memory>

#include "engine/action.h"

namespace engine {

class EaseRateAction : public FiniteTimeAction {
  public:
    EaseRateAction(std::unique_ptr<FiniteTimeAction> inner, float rate);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    float getRate() const { return rate_; }

  protected:
    virtual float ease(float t) const = 0;
    const FiniteTimeAction* inner() const { return inner_.get(); }

  private:
    std::unique_ptr<FiniteTimeAction> inner_;
    float rate_;
};

// Starts slowly: t^rate.
class EaseIn : public EaseRateAction {
  public:
    // Null inner actions give nullptr; rates <= 0 count as 1.
    static std::unique_ptr<EaseIn> create(std::unique_ptr<FiniteTimeAction> inner, float rate);
    using EaseRateAction::EaseRateAction;
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;
};

// Ends slowly: t^(1/rate).
class EaseOut : public EaseRateAction {
  public:
    static std::unique_ptr<EaseOut> create(std::unique_ptr<FiniteTimeAction> inner, float rate);
    using EaseRateAction::EaseRateAction;
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;
};

// Slow at both ends: ease-in over the first half, mirrored over the second.
class EaseInOut : public EaseRateAction {
  public:
    static std::unique_ptr<EaseInOut> create(std::unique_ptr<FiniteTimeAction> inner, float rate);
    using EaseRateAction::EaseRateAction;
    std::unique_ptr<Action> clone() const override;

  protected:
    float ease(float t) const override;
};

}  // namespace engine
