// Compound actions: children driven through update(t) by the parent's own elapsed time, so a
// boundary crossed inside one frame finishes the earlier part and starts the next with the rest.
#include "engine/action_compound.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

FiniteActions withoutNulls(FiniteActions actions) {
    // Dropping nulls here lets the methods of Sequence and Spawn dereference their parts without
    // checking.
    std::erase_if(actions, [](const auto& a) { return !a; });
    return actions;
}

FiniteActions cloneAll(const FiniteActions& actions) {
    FiniteActions copies;
    for (const auto& a : actions) copies.push_back(a->cloneFinite());
    return copies;
}

float totalDuration(const FiniteActions& actions) {
    // Summed in double and narrowed once at the end, so rounding does not build up over many short
    // parts.
    double total = 0;
    for (const auto& a : actions) total += a->getDuration();
    return static_cast<float>(total);
}

float longestDuration(const FiniteActions& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->getDuration());
    return longest;
}

}  // namespace

// --- Sequence ---------------------------------------------------------------------------------

std::unique_ptr<Sequence> Sequence::create(FiniteActions actions) {
    return std::make_unique<Sequence>(std::move(actions));
}

Sequence::Sequence(FiniteActions actions)
    : FiniteTimeAction(0), actions_(withoutNulls(std::move(actions))) {
    // Parts of 0.5, 0 and 1 seconds get the starts 0, 0.5 and 0.5, and a total of 1.5.
    double start = 0;
    for (const auto& a : actions_) {
        starts_.push_back(start);
        start += a->getDuration();
    }
    setDuration(totalDuration(actions_));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    // Time comes from t rather than the sequence's own clock, because a container or an easing may
    // be driving this action through update().
    const double now = static_cast<double>(t) * getDuration();
    // One update may finish several parts. With parts of 0.5 and 1 seconds, t = 0.5 gives now =
    // 0.75: the first part gets update(1) and is stopped, then the second starts and gets 0.25.
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_].get();
        if (!currentStarted_) {
            // A part starts only when its turn comes, so it sees the node as the earlier parts
            // left it.
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double local = std::max(0.0, now - starts_[current_]);
        const double duration = part->getDuration();
        // At t >= 1 every remaining part finishes, whatever the rounding of its start. A part of
        // zero duration always finishes, so the division below never has a zero divisor.
        const bool finishes = t >= 1 || local + kTimeEpsilon >= duration;
        part->update(finishes ? 1.f : static_cast<float>(local / duration));
        // The part may have stopped this sequence (a call that stops the node's actions).
        if (!target_ || !finishes) return;
        part->stop();
        ++current_;
        currentStarted_ = false;
    }
}

double Sequence::secondsUntilChangeAfter(double elapsed) const {
    if (!currentStarted_ || current_ >= actions_.size()) return 0;
    const double local = std::max(0.0, elapsed - starts_[current_]);
    return actions_[current_]->secondsUntilChangeAfter(local);
}

void Sequence::stop() {
    // Only the current part can be running: the ones before it were stopped as they finished, and
    // later ones were never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    FiniteTimeAction::stop();
}

std::unique_ptr<Action> Sequence::clone() const {
    auto copy = std::make_unique<Sequence>(cloneAll(actions_));
    copy->setTag(getTag());
    return copy;
}

// --- Spawn ------------------------------------------------------------------------------------

std::unique_ptr<Spawn> Spawn::create(FiniteActions actions) {
    return std::make_unique<Spawn>(std::move(actions));
}

Spawn::Spawn(FiniteActions actions)
    : FiniteTimeAction(0), actions_(withoutNulls(std::move(actions))) {
    setDuration(longestDuration(actions_));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Has one flag per part only between start and stop(), which empties it; hence the double
    // bound in the loops of the other methods.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const double now = static_cast<double>(t) * getDuration();
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        const double duration = actions_[i]->getDuration();
        // With parts of 0.2 and 1 seconds, now = 0.5 finishes the first with update(1) and gives
        // the second 0.5.
        const bool finishes = t >= 1 || now + kTimeEpsilon >= duration;
        actions_[i]->update(finishes ? 1.f : static_cast<float>(now / duration));
        // The part may have stopped this spawn, which clears finished_; going on would write into
        // an empty vector.
        if (!target_) return;
        if (finishes) {
            actions_[i]->stop();
            finished_[i] = true;
        }
    }
}

double Spawn::secondsUntilChangeAfter(double elapsed) const {
    double next = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) next = std::min(next, actions_[i]->secondsUntilChangeAfter(elapsed));
    }
    // Infinity means no part is running, and that is reported as 0 so that the caller does not
    // wait forever.
    return std::isinf(next) ? 0 : next;
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    finished_.clear();
    FiniteTimeAction::stop();
}

std::unique_ptr<Action> Spawn::clone() const {
    auto copy = std::make_unique<Spawn>(cloneAll(actions_));
    copy->setTag(getTag());
    return copy;
}

// --- Repeat -----------------------------------------------------------------------------------

std::unique_ptr<Repeat> Repeat::create(std::unique_ptr<FiniteTimeAction> inner, unsigned times) {
    if (!inner) return nullptr;
    return std::make_unique<Repeat>(std::move(inner), times);
}

// The base reads inner's duration before the pointer is moved, and times_ can test inner_ because
// that member is declared first. A null inner gives zero rounds, which keeps the methods below
// from dereferencing it.
Repeat::Repeat(std::unique_ptr<FiniteTimeAction> inner, unsigned times)
    : FiniteTimeAction(inner ? static_cast<float>(static_cast<double>(inner->getDuration()) * times)
                             : 0),
      inner_(std::move(inner)),
      times_(inner_ ? times : 0) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    const double now = static_cast<double>(t) * getDuration();
    const double round = times_ > 0 ? inner_->getDuration() : 0;
    while (target_ && completed_ < times_) {
        // With an inner action of 0.5 seconds run 3 times, t = 0.5 gives now = 0.75: round 0
        // finishes and round 1 gets 0.5. An inner action of zero duration finishes all its rounds
        // in one update and never reaches the division.
        const bool finishes = t >= 1 || now + kTimeEpsilon >= round * (completed_ + 1);
        if (!finishes) {
            // The epsilon can end a round slightly early, leaving now just before the next round's
            // start; the clamp turns that negative progress into 0.
            inner_->update(
                static_cast<float>(std::clamp((now - round * completed_) / round, 0.0, 1.0)));
            return;
        }
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        // Restarted only while rounds remain, so completed_ == times_ also means that the inner
        // action is already stopped, as stop() relies on.
        if (++completed_ < times_) inner_->startWithTarget(target_);
    }
}

double Repeat::secondsUntilChangeAfter(double elapsed) const {
    if (completed_ >= times_) return 0;
    const double local =
        std::max(0.0, elapsed - static_cast<double>(inner_->getDuration()) * completed_);
    return inner_->secondsUntilChangeAfter(local);
}

void Repeat::stop() {
    if (inner_ && completed_ < times_) inner_->stop();
    FiniteTimeAction::stop();
}

std::unique_ptr<Action> Repeat::clone() const {
    auto copy = std::make_unique<Repeat>(inner_ ? inner_->cloneFinite() : nullptr, times_);
    copy->setTag(getTag());
    return copy;
}

// --- RepeatForever ----------------------------------------------------------------------------

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<FiniteTimeAction> inner) {
    if (!inner) return nullptr;
    return std::make_unique<RepeatForever>(std::move(inner));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    // The inner action runs on its own clock here, unlike in the other compounds, which drive
    // their parts through update().
    inner_->step(dt);
    // Bounded so that a tiny duration and a huge frame cannot spin for long.
    for (int rounds = 0; target_ && inner_->isDone() && rounds < 1000; ++rounds) {
        // Read before the restart, which resets the inner elapsed time. If a 0.5 second action
        // reaches 1.2, the overrun is 0.7; the next round uses it up and leaves 0.2 for the round
        // after.
        const double overrun = inner_->getOverrun();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Without this return an instant action would be done again at once and run up to the
        // round limit within a single frame.
        if (inner_->getDuration() == 0) return;
        // The next round starts on the step that reached the boundary, as in Repeat, so a step
        // that ends exactly there already shows the round's first state.
        inner_->step(static_cast<float>(overrun));
        if (overrun <= 0) return;
    }
}

double RepeatForever::secondsUntilNextChange() const {
    return inner_ ? inner_->secondsUntilNextChange() : 0;
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

std::unique_ptr<Action> RepeatForever::clone() const {
    auto copy = std::make_unique<RepeatForever>(inner_ ? inner_->cloneFinite() : nullptr);
    copy->setTag(getTag());
    return copy;
}

}  // namespace engine
