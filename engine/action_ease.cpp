// Easing wrappers: power curves over the inner action's progress.
#include "engine/action_ease.h"

#include <cmath>

namespace engine {

// The duration is read before inner is moved. A rate that is zero, negative or not finite becomes
// 1, which leaves progress linear and keeps EaseOut from dividing by zero.
EaseRateAction::EaseRateAction(std::unique_ptr<FiniteTimeAction> inner, float rate)
    : FiniteTimeAction(inner ? inner->getDuration() : 0),
      inner_(std::move(inner)),
      rate_(rate > 0 && std::isfinite(rate) ? rate : 1) {}

void EaseRateAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseRateAction::update(float t) {
    if (!target_ || !inner_) return;
    // The end bypasses the curve, so the inner action receives exactly 1 whatever std::pow would
    // return.
    inner_->update(t >= 1 ? 1.f : ease(t));
}

void EaseRateAction::stop() {
    if (inner_) inner_->stop();
    FiniteTimeAction::stop();
}

namespace {
// Ease must be constructible from an inner action and a rate. A null inner gives a null result
// instead of an empty wrapper.
template <class Ease>
std::unique_ptr<Ease> makeEase(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    if (!inner) return nullptr;
    return std::make_unique<Ease>(std::move(inner), rate);
}
}  // namespace

std::unique_ptr<EaseIn> EaseIn::create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return makeEase<EaseIn>(std::move(inner), rate);
}
// Slow at first for rates above 1: with rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const {
    return std::pow(t, getRate());
}
std::unique_ptr<Action> EaseIn::clone() const {
    auto copy = std::make_unique<EaseIn>(inner() ? inner()->cloneFinite() : nullptr, getRate());
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<EaseOut> EaseOut::create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return makeEase<EaseOut>(std::move(inner), rate);
}
// The inverse power, fast at first for rates above 1: with rate 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / getRate());
}
std::unique_ptr<Action> EaseOut::clone() const {
    auto copy = std::make_unique<EaseOut>(inner() ? inner()->cloneFinite() : nullptr, getRate());
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<EaseInOut> EaseInOut::create(std::unique_ptr<FiniteTimeAction> inner, float rate) {
    return makeEase<EaseInOut>(std::move(inner), rate);
}
float EaseInOut::ease(float t) const {
    // Each half is scaled to its own power curve, the second one mirrored. With rate 2, t = 0.25
    // gives 0.125 and t = 0.75 gives 0.875; both halves meet at 0.5.
    const float doubled = t * 2;
    if (doubled < 1) return 0.5f * std::pow(doubled, getRate());
    return 1.f - 0.5f * std::pow(2.f - doubled, getRate());
}
std::unique_ptr<Action> EaseInOut::clone() const {
    auto copy = std::make_unique<EaseInOut>(inner() ? inner()->cloneFinite() : nullptr, getRate());
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
