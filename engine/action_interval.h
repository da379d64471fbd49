// Timed property actions: move, scale, rotate, fade and delay. Each captures the node's current
// value when it starts, so the relative ones compose inside repeats.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/action.h"
#include "engine/types.h"

namespace engine {

// Changes a property of a node over a set duration, or just lets time pass. Starting an action
// stores the value the node has at that moment; update(t) then derives the value for progress t
// from that stored start and writes it to the node, so updates do not build on one another.
// startWithTarget must therefore run before update. The To types hold a fixed end value, the By
// types a change relative to the start. A clone takes over the settings and the tag but not the
// captured start, so it has to be started itself.
class MoveTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position) : FiniteTimeAction(duration), end_(position) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    Vec2 start_;
    Vec2 end_;
};

class MoveBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : FiniteTimeAction(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    Vec2 start_;
    Vec2 delta_;
};

class ScaleTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<ScaleTo> create(float duration, float scale);
    static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY)
        : FiniteTimeAction(duration), endX_(scaleX), endY_(scaleY) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    // Placeholders until startWithTarget captures the node's scale; a null target leaves them as
    // they are.
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<ScaleBy> create(float duration, float factor);
    static std::unique_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY)
        : FiniteTimeAction(duration), factorX_(factorX), factorY_(factorY) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    float startX_ = 1, startY_ = 1;
    // Factors, not scales: 1 leaves an axis unchanged, 0.5 halves it and a negative value also
    // mirrors it.
    float factorX_, factorY_;
};

// Degrees clockwise added to the node's rotation.
class RotateBy : public FiniteTimeAction {
  public:
    static std::unique_ptr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees) : FiniteTimeAction(duration), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    float start_ = 0;
    float delta_;
};

// Fades to an absolute opacity from 0 to 255. FadeIn and FadeOut reuse its start and update, and
// differ only in the fixed end value and in clone.
class FadeTo : public FiniteTimeAction {
  public:
    static std::unique_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : FiniteTimeAction(duration), end_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

  private:
    uint8_t start_ = 255;
    uint8_t end_;
};

// Fades to full opacity.
class FadeIn : public FadeTo {
  public:
    static std::unique_ptr<FadeIn> create(float duration);
    // The fade begins at the node's current opacity, not at 0: a node at 200 goes from 200 to 255,
    // and one already at 255 shows no change.
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    std::unique_ptr<Action> clone() const override;
};

// Fades to transparent.
class FadeOut : public FadeTo {
  public:
    static std::unique_ptr<FadeOut> create(float duration);
    // The node stays in its parent at opacity 0; a RemoveSelf placed after the fade takes it out.
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    std::unique_ptr<Action> clone() const override;
};

// Waits; useful inside a sequence.
class DelayTime : public FiniteTimeAction {
  public:
    static std::unique_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : FiniteTimeAction(duration) {}
    void update(float) override {}
    // Nothing changes before the end.
    double secondsUntilChangeAfter(double elapsed) const override {
        // The full duration is given as the moment of change because update has no effect on the
        // way there.
        return secondsUntil(getDuration(), elapsed);
    }
    std::unique_ptr<Action> clone() const override;
};

}  // namespace engine
