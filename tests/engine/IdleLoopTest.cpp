// Support for the idle frame loop: how long running actions let it sleep, the same changes on
// the same ticks when it sleeps as when it ticks every frame, the same state after one long step
// as after frame steps, and no redraw from a frame animation that shows nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Actions here either rest for a known time or change their node continuously, and the tests
// measure both through Director::secondsUntilNextWork(). Most tests build an action from a table
// row, run it on a fresh node and remove that node before the next run, because the director is
// shared and a leftover action would alter the next answer. Run records what callbacks did and at
// which tick, so two ways of advancing time can be compared entry by entry. stepIdle() turns the
// director's answer into long steps, while the fixture's step() supplies the plain ticks to
// compare with.
constexpr float kTick = 1.f / 60.f;

class IdleLoopTest : public enginetest::EngineTest {
  protected:
    // What the actions of one run did, each entry with the tick (since the run began) of the
    // step that did it.
    struct Run {
        std::vector<std::string> log;
        // Taken when the Run is constructed, so a Run has to be created just before its action
        // starts; time passed in between would shift every logged tick.
        double start = Director::getInstance()->getTotalTime();

        void note(const std::string& what) {
            // Total time is a sum of steps and may sit slightly off a whole tick, so the quotient
            // is rounded to the nearest one rather than truncated: 44.9999 is logged as 45, not
            // 44.
            const double ticks = (Director::getInstance()->getTotalTime() - start) / kTick;
            log.push_back(std::to_string(std::lround(ticks)) + " " + what);
        }
        std::unique_ptr<Animate> frames(size_t count, float delay) {
            // The callback keeps a pointer to this Run, so the Run must stay in place and outlive
            // the action. The tests ensure this by removing the node before the Run leaves scope.
            return Animate::create(count, delay,
                                   [this](Node&, size_t i) { note("frame " + std::to_string(i)); });
        }
        std::unique_ptr<CallFunc> call() {
            return CallFunc::create([this] { note("call"); });
        }
    };
    using MakeAction = std::unique_ptr<Action> (*)(Run&);

    // The desktop loop after it slept: every whole tick up to the next work in one step.
    void stepIdle(int ticks) {
        // Each pass asks again, since the step just made may have started something with a
        // different wait.
        for (int done = 0; done < ticks;) {
            // Rounded up because a step that ends before the change would miss it: 0.07 s is 4.2
            // ticks, so the step takes 5. The value stays a double, as the wait can be infinite.
            const double wanted =
                std::ceil(Director::getInstance()->secondsUntilNextWork() / kTick);
            // The comparison comes before the cast, so an infinite or very large wait becomes the
            // ticks that are left and is never converted to int. A wait of 0 becomes one tick,
            // without which the loop would not advance.
            const int gap =
                wanted >= ticks - done ? ticks - done : std::max(1, static_cast<int>(wanted));
            step(static_cast<float>(gap * static_cast<double>(kTick)));
            done += gap;
        }
    }
};

// Frames with an empty callback, for cases where only the timing of the frame changes matters.
std::unique_ptr<Animate> blankFrames(size_t count, float delay) {
    return Animate::create(count, delay, [](Node&, size_t) {});
}

TEST_F(IdleLoopTest, ActionsTellHowLongUntilTheyNextChangeTheirNode) {
    // Marks a row whose action is queried before any step; the other rows use positive times, so
    // -1 cannot clash with one.
    constexpr float kNotStepped = -1;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and must spell out the base
        // pointer as their return type to convert to it.
        std::unique_ptr<Action> (*make)();
        float after;
        double expected;
    };
    // For the plain frame rows, four frames of 0.5 s change at 0.5, 1 and 1.5 and end at 2. After
    // 0.2 the wait is 0.3; after 1.7 the last frame is showing and the wait is 0.3 until the end,
    // which counts as work too. In the repeat rows a round lasts 1 s, so 1.2 is 0.2 into the
    // second round and again leaves 0.3.
    const Case cases[] = {
        {"move",
         []() -> std::unique_ptr<Action> {
             // A move changes the position on every tick, so it permits no sleep at all.
             return MoveBy::create(1, Vec2{10, 0});
         },
         0.25f, 0},
        {"fade", []() -> std::unique_ptr<Action> { return FadeOut::create(1); }, 0.25f, 0},
        {"eased move",
         []() -> std::unique_ptr<Action> {
             // The easing wrapper has to pass on the wait of the move inside it.
             return EaseInOut::create(MoveTo::create(1, Vec2{5, 5}), 2);
         },
         0.25f, 0},
        {"call", []() -> std::unique_ptr<Action> { return CallFunc::create([] {}); }, kNotStepped,
         0},
        {"delay", []() -> std::unique_ptr<Action> { return DelayTime::create(1); }, 0.25f, 0.75},
        {"frames before the first step",
         []() -> std::unique_ptr<Action> { return blankFrames(4, 0.5f); }, kNotStepped, 0},
        {"frames within the first",
         []() -> std::unique_ptr<Action> { return blankFrames(4, 0.5f); }, 0.2f, 0.3},
        {"frames on the last", []() -> std::unique_ptr<Action> { return blankFrames(4, 0.5f); },
         1.7f, 0.3},
        {"sequence before the first step",
         []() -> std::unique_ptr<Action> {
             // An unstepped sequence asks for a step at once even though it opens with a delay,
             // unlike a bare DelayTime, which reports its full second before any step.
             return Sequence::create(DelayTime::create(1), CallFunc::create([] {}));
         },
         kNotStepped, 0},
        {"sequence in a delay",
         []() -> std::unique_ptr<Action> {
             return Sequence::create(DelayTime::create(1), CallFunc::create([] {}));
         },
         0.4f, 0.6},
        {"sequence in a move",
         []() -> std::unique_ptr<Action> {
             // The delay ended at 0.5, so 0.6 is already inside the move.
             return Sequence::create(DelayTime::create(0.5f), MoveBy::create(1, Vec2{1, 0}));
         },
         0.6f, 0},
        {"sequence past a delay into frames",
         []() -> std::unique_ptr<Action> {
             // Time is carried across the boundary: 0.5 is 0.2 past the delay, which puts the
             // first frame 0.3 from its end.
             return Sequence::create(DelayTime::create(0.3f), blankFrames(2, 0.5f));
         },
         0.5f, 0.3},
        {"spawn of a delay and frames",
         []() -> std::unique_ptr<Action> {
             // The nearest part decides: the delay has 0.8 left, the frames 0.3.
             return Spawn::create(DelayTime::create(1), blankFrames(2, 0.5f));
         },
         0.2f, 0.3},
        {"spawn after its short part",
         []() -> std::unique_ptr<Action> {
             // The part that finished at 0.3 must drop out of the minimum, leaving 2 - 0.5 = 1.5
             // from the longer delay.
             return Spawn::create(DelayTime::create(0.3f), DelayTime::create(2));
         },
         0.5f, 1.5},
        {"spawn with a move",
         []() -> std::unique_ptr<Action> {
             return Spawn::create(DelayTime::create(1), MoveBy::create(2, Vec2{1, 0}));
         },
         0.2f, 0},
        {"repeat in its second round",
         []() -> std::unique_ptr<Action> { return Repeat::create(blankFrames(2, 0.5f), 3); }, 1.2f,
         0.3},
        {"repeat forever in its second round",
         []() -> std::unique_ptr<Action> { return RepeatForever::create(blankFrames(2, 0.5f)); },
         1.2f, 0.3},
        {"repeat forever at the end of a round",
         []() -> std::unique_ptr<Action> { return RepeatForever::create(blankFrames(2, 0.5f)); },
         1.f, 0.5},
        {"repeat forever of a move",
         []() -> std::unique_ptr<Action> {
             return RepeatForever::create(MoveBy::create(1, Vec2{1, 0}));
         },
         0.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = add();
        node->runAction(c.make());
        if (c.after != kNotStepped) step(c.after);
        // Step times are floats, hence the small tolerance.
        EXPECT_NEAR(Director::getInstance()->secondsUntilNextWork(), c.expected, 1e-5);
        node->removeFromParent();
    }
}

TEST_F(IdleLoopTest, WorkOfNodesOffTheRunningSceneDoesNotCount) {
    Director* director = Director::getInstance();
    Node* shown = add();
    shown->runAction(DelayTime::create(1));
    auto detached = std::make_unique<Node>();
    detached->runAction(MoveBy::create(1, Vec2{10, 0}));
    // The move and the per-frame update would each bring the wait down to 0 if a detached node
    // were counted.
    detached->scheduleUpdate();
    EXPECT_NEAR(director->secondsUntilNextWork(), 1, 1e-5);

    // Joining the running scene is enough to make the node's existing work count, with no step in
    // between.
    Node* joined = shown->addChild(std::move(detached));
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    joined->removeFromParent();
    EXPECT_NEAR(director->secondsUntilNextWork(), 1, 1e-5);
}

TEST_F(IdleLoopTest, SleepingUntilTheNextChangeMissesNoChange) {
    struct Case {
        const char* what;
        MakeAction make;
    };
    const Case cases[] = {
        {"frame loop",
         [](Run& r) -> std::unique_ptr<Action> {
             return RepeatForever::create(r.frames(7, 0.5f));
         }},
        {"frame loop off the tick grid",
         [](Run& r) -> std::unique_ptr<Action> {
             // Changes due at 4.2, 8.4 and 12.6 ticks fall between ticks, so both runs should show
             // them on ticks 5, 9 and 13.
             return RepeatForever::create(r.frames(3, 0.07f));
         }},
        {"call after a delay",
         [](Run& r) -> std::unique_ptr<Action> {
             return Sequence::create(DelayTime::create(0.75f), r.call());
         }},
        {"calls on a beat",
         [](Run& r) -> std::unique_ptr<Action> {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.3f), r.call()));
         }},
        {"frames beside a delayed call",
         [](Run& r) -> std::unique_ptr<Action> {
             // The frames finish at 0.8 s, after which the delay alone must still wake the loop
             // for the call at 1.1 s.
             return Spawn::create(r.frames(2, 0.4f),
                                  Sequence::create(DelayTime::create(1.1f), r.call()));
         }},
        {"repeated frames",
         [](Run& r) -> std::unique_ptr<Action> { return Repeat::create(r.frames(3, 0.25f), 2); }},
        {"calls around a move",
         [](Run& r) -> std::unique_ptr<Action> {
             // Sleeping has to shrink to single ticks during the move and stretch again over the
             // delay behind it.
             return Sequence::create(r.call(), MoveBy::create(0.2f, Vec2{1, 0}), r.call(),
                                     DelayTime::create(0.5f), r.call());
         }},
    };
    // Four seconds, long enough for the longest round, 7 frames of 0.5 s, to wrap.
    constexpr int kTicks = 240;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run ticking;
        Node* node = add();
        node->runAction(c.make(ticking));
        step(kTick, kTicks);
        node->removeFromParent();

        Run sleeping;
        node = add();
        node->runAction(c.make(sleeping));
        stepIdle(kTicks);
        node->removeFromParent();
        // Two empty logs would compare equal and prove nothing.
        EXPECT_FALSE(ticking.log.empty());
        EXPECT_EQ(sleeping.log, ticking.log);
    }
}

TEST_F(IdleLoopTest, OneLongStepLeavesTheSameStateAsFrameSteps) {
    struct Case {
        const char* what;
        MakeAction make;
        int ticks;
    };
    // A round of the frame loop is 3.5 s, or 210 ticks, so the first row stops right on the wrap.
    // 255 ticks is 4.25 s, 0.75 into the second round, where the frame with index 1 shows.
    const Case cases[] = {
        {"frame loop at the end of a round",
         [](Run& r) -> std::unique_ptr<Action> { return RepeatForever::create(r.frames(7, 0.5f)); },
         210},
        {"frame loop inside a later round",
         [](Run& r) -> std::unique_ptr<Action> { return RepeatForever::create(r.frames(7, 0.5f)); },
         255},
        {"call after a delay",
         [](Run& r) -> std::unique_ptr<Action> {
             return Sequence::create(DelayTime::create(1), r.call());
         },
         120},
        {"calls on a beat",
         [](Run& r) -> std::unique_ptr<Action> {
             // The 1.5 s leap spans several beats of 0.3 s, so a single step has to run through
             // several rounds and make the call in each.
             return RepeatForever::create(Sequence::create(DelayTime::create(0.3f), r.call()));
         },
         90},
    };
    // The frame last shown and the number of calls, then everything done in the next second.
    struct State {
        std::string lastFrame;
        long calls = 0;
        std::vector<std::string> after;
    };
    const auto runFor = [&](MakeAction make, int ticks, bool oneStep) {
        Run run;
        Node* node = add();
        node->runAction(make(run));
        if (oneStep) {
            step(static_cast<float>(ticks) / 60.f);
        } else {
            step(kTick, ticks);
        }
        State state;
        for (const std::string& entry : run.log) {
            // The tick number is cut off, "30 frame 1" becoming "frame 1", because a leap logs its
            // work under a different tick than frame steps do.
            const std::string what = entry.substr(entry.find(' ') + 1);
            if (what == "call") ++state.calls;
            // Only the last frame is kept, so a leap may skip frames in between, whereas calls are
            // counted and none may be lost.
            if (what.starts_with("frame")) state.lastFrame = what;
        }
        const size_t seen = run.log.size();
        step(kTick, 60);
        // These entries keep their tick numbers: both runs have advanced equally by now, so a
        // difference in phase left by the leap would show up here.
        state.after.assign(run.log.begin() + static_cast<long>(seen), run.log.end());
        node->removeFromParent();
        return state;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State framed = runFor(c.make, c.ticks, false);
        const State leapt = runFor(c.make, c.ticks, true);
        EXPECT_EQ(leapt.lastFrame, framed.lastFrame);
        EXPECT_EQ(leapt.calls, framed.calls);
        EXPECT_EQ(leapt.after, framed.after);
    }
}

TEST_F(IdleLoopTest, FrameAnimationRedrawsOnlyWhenThePictureChanges) {
    Director* director = Director::getInstance();
    SpriteFrame plain;
    plain.rect = Rect{0, 0, 8, 8};
    plain.originalSize = Size{8, 8};
    SpriteFrame other = plain;
    // Same size, different part of the texture, so only the rectangle tells the pictures apart.
    other.rect = Rect{8, 0, 8, 8};
    Sprite* sprite = scene_->addChild(Sprite::createWithSpriteFrame(plain));
    sprite->runAction(RepeatForever::create(Animate::create<SpriteFrame>(
        {plain, plain, other}, 0.5f, [](Node& node, const SpriteFrame& frame) {
            static_cast<Sprite&>(node).setSpriteFrame(frame);
        })));
    // Adding the sprite may itself ask for a redraw, so the flag is cleared before the first case.
    director->clearRedraw();

    struct Case {
        const char* what;
        int ticks;
        bool redraw;
    };
    // The rows continue one another on the same animation, so their order matters. They end at
    // ticks 1, 29, 30, 60, 89 and 90, with frame changes at 30, 60 and 90.
    const Case cases[] = {
        {"the first frame, as the sprite was made", 1, false},
        {"ticks within the first frame", 28, false},
        {"the second frame, the same picture", 1, false},
        {"the third frame", 30, true},
        {"ticks within the third frame", 29, false},
        {"back to the first frame", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step(kTick, c.ticks);
        EXPECT_EQ(director->needsRedraw(), c.redraw);
        director->clearRedraw();
    }
}

}  // namespace
