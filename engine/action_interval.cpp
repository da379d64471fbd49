// Timed property actions: linear interpolation from the value captured at start.
#include "engine/action_interval.h"

#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {
// Exactly `to` at t == 1, which from + (to - from) * t need not give in floating point.
float lerp(float from, float to, float t) {
    // Progress above 1 is held at `to`, but progress below 0 is not clamped and runs backwards
    // past the start: lerp(10, 20, -0.1) gives 9.
    return t >= 1 ? to : from + (to - from) * t;
}
}  // namespace

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return std::make_unique<MoveTo>(duration, position);
}
void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Read at start and not at construction, so a move that begins late in a sequence sets off
    // from where the node is by then. Starting the same action again captures a new position.
    if (target) start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // Both axes are written on every update, even when only one differs, so a position set by
    // other code during the move is overwritten by the next step.
    target_->setPosition(Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)});
}
std::unique_ptr<Action> MoveTo::clone() const {
    auto copy = std::make_unique<MoveTo>(getDuration(), end_);
    // The tag is copied by hand because the constructor does not take it; without this line the
    // copy could not be found or removed by its tag.
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return std::make_unique<MoveBy>(duration, delta);
}
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // With a start of (20, 50) and a delta of (100, 0), t = 0.25 gives (45, 50) and t = 1 gives
    // (120, 50). There is no hold at the end as in lerp: a t above 1 overshoots.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
std::unique_ptr<Action> MoveBy::clone() const {
    auto copy = std::make_unique<MoveBy>(getDuration(), delta_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_unique<ScaleTo>(duration, scale, scale);
}
std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    // The axes are captured separately because they may differ. From a scale of (1, 3) to a
    // uniform 2, the halfway point is (1.5, 2.5), so the node's proportions change on the way.
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}
std::unique_ptr<Action> ScaleTo::clone() const {
    auto copy = std::make_unique<ScaleTo>(getDuration(), endX_, endY_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return std::make_unique<ScaleBy>(duration, factor, factor);
}
std::unique_ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return std::make_unique<ScaleBy>(duration, factorX, factorY);
}
void ScaleBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_) return;
    // The end is worked out from the captured scale: a start of 2 with a factor of 1.5 ends at 3
    // and passes 2.5 halfway. Using the current scale here instead would compound the factor on
    // each step. A start of 0 stays 0 for any finite factor.
    target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
}
std::unique_ptr<Action> ScaleBy::clone() const {
    auto copy = std::make_unique<ScaleBy>(getDuration(), factorX_, factorY_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::make_unique<RotateBy>(duration, degrees);
}
void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // The sum is not wrapped to one turn: a start of 350 with a delta of 20 ends by passing 370 to
    // setRotation, and a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}
std::unique_ptr<Action> RotateBy::clone() const {
    auto copy = std::make_unique<RotateBy>(getDuration(), delta_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_unique<FadeTo>(duration, opacity);
}
void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // Rounded before the cast, which would otherwise cut off the fraction: fading from 255 to 0, t
    // = 0.5 gives 127.5 and so 128, not 127. A t from 0 to 1 keeps the value between the two ends,
    // so it fits the uint8_t.
    target_->setOpacity(static_cast<uint8_t>(std::round(lerp(start_, end_, t))));
}
std::unique_ptr<Action> FadeTo::clone() const {
    auto copy = std::make_unique<FadeTo>(getDuration(), end_);
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<FadeIn> FadeIn::create(float duration) {
    return std::make_unique<FadeIn>(duration);
}
// Overridden so that the copy is a FadeIn too; the clone inherited from FadeTo would fade the same
// way but lose the type.
std::unique_ptr<Action> FadeIn::clone() const {
    auto copy = std::make_unique<FadeIn>(getDuration());
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<FadeOut> FadeOut::create(float duration) {
    return std::make_unique<FadeOut>(duration);
}
std::unique_ptr<Action> FadeOut::clone() const {
    auto copy = std::make_unique<FadeOut>(getDuration());
    copy->setTag(getTag());
    return copy;
}

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
    return std::make_unique<DelayTime>(duration);
}
std::unique_ptr<Action> DelayTime::clone() const {
    auto copy = std::make_unique<DelayTime>(getDuration());
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
