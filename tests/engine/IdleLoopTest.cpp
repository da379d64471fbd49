// Support for the idle frame loop: the same state after one long step as after frame steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

constexpr float kTick = 1.f / 60.f;

class IdleLoopTest : public enginetest::EngineTest {
  protected:
    // What the actions of one run did, each entry with the tick (since the run began) of the
    // step that did it.
    struct Run {
        std::vector<std::string> log;
        double start = Director::getInstance()->getTotalTime();

        void note(const std::string& what) {
            const double ticks = (Director::getInstance()->getTotalTime() - start) / kTick;
            log.push_back(std::to_string(std::lround(ticks)) + " " + what);
        }
        std::unique_ptr<Animate> frames(size_t count, float delay) {
            return Animate::create(count, delay,
                                   [this](Node&, size_t i) { note("frame " + std::to_string(i)); });
        }
        std::unique_ptr<CallFunc> call() {
            return CallFunc::create([this] { note("call"); });
        }
    };
    using MakeAction = std::unique_ptr<Action> (*)(Run&);
};

TEST_F(IdleLoopTest, OneLongStepLeavesTheSameStateAsFrameSteps) {
    struct Case {
        const char* what;
        MakeAction make;
        int ticks;
    };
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
            const std::string what = entry.substr(entry.find(' ') + 1);
            if (what == "call") ++state.calls;
            if (what.starts_with("frame")) state.lastFrame = what;
        }
        const size_t seen = run.log.size();
        step(kTick, 60);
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

}  // namespace
