// Scheduler: per-frame updates, interval and one-shot callbacks, pausing off the running scene,
// and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/node.h"
#include "engine_fixture.h"

using engine::Node;

namespace {

// Advances the director by fixed time steps and counts the callbacks that arrive, so timing is
// checked without a real clock. Callbacks belong to a node and are known by a string key, and
// per-frame updates are requested separately. They run while the node is in the running scene, and
// removing it or an ancestor drops them. Changes made inside a callback take effect in later
// frames.
class SchedulerTest : public enginetest::EngineTest {};

class CountingNode : public Node {
  public:
    // Sums the time as well as counting the calls, so a test can tell a wrong step length from a
    // wrong number of updates.
    void update(float dt) override {
        ++updates;
        total += dt;
    }
    int updates = 0;
    float total = 0;
};

TEST_F(SchedulerTest, IntervalAndOneShotCallbacksFireOnTime) {
    struct Case {
        const char* what;
        float interval;
        bool once;
        float dt;
        int frames;
        int expectedCalls;
    };
    // Ten steps of 0.1 cover one second, so an interval of 0.3 is due at 0.3, 0.6 and 0.9: three
    // calls. In the last case a frame spans ten intervals but yields one call, so two frames give
    // two.
    const Case cases[] = {
        {"every frame", 0, false, 0.1f, 5, 5},
        {"interval 0.3 in 0.1 steps", 0.3f, false, 0.1f, 10, 3},
        {"interval longer than the run", 2, false, 0.1f, 10, 0},
        {"one-shot after 0.5", 0.5f, true, 0.1f, 10, 1},
        {"one-shot not yet due", 0.5f, true, 0.1f, 4, 0},
        {"long frame does not burst", 0.1f, false, 1.f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = add();
        int calls = 0;
        auto cb = [&](float) { ++calls; };
        if (c.once) {
            node->scheduleOnce(cb, c.interval, "k");
        } else {
            node->schedule(cb, c.interval, "k");
        }
        step(c.dt, c.frames);
        EXPECT_EQ(calls, c.expectedCalls);
        // The callback refers to this iteration's counter, so its node has to go before the next
        // case; the empty step completes the removal.
        node->removeFromParent();
        step(0);
    }
}

TEST_F(SchedulerTest, IntervalKeepsItsGridAndPassesTimeSinceTheLastCall) {
    Node* node = add();
    std::vector<float> seen;
    node->schedule([&](float dt) { seen.push_back(dt); }, 0.25f, "k");
    step(0.1f, 10);  // due at 0.25, 0.5, 0.75, 1.0; seen at 0.3, 0.5, 0.8, 1.0
    // Each value is the gap between the frames that fired: 0.3-0, 0.5-0.3, 0.8-0.5 and 1.0-0.8. A
    // timer restarted at each call would fire at 0.3, 0.6 and 0.9, three times instead of four.
    const std::vector<float> expected = {0.3f, 0.2f, 0.3f, 0.2f};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5);
}

TEST_F(SchedulerTest, NothingTicksOffTheRunningScene) {
    auto detached = std::make_unique<CountingNode>();
    // Scheduling before the node joins a scene is allowed: the request is remembered and starts to
    // count once the node is running.
    detached->scheduleUpdate();
    int calls = 0;
    detached->schedule([&](float) { ++calls; }, 0, "k");
    step(0.1f, 3);
    EXPECT_EQ(detached->updates, 0);
    EXPECT_EQ(calls, 0);

    auto* node = scene_->addChild(std::move(detached));
    step(0.1f, 2);
    // Two and not five: the frames that passed while it was detached are not made up.
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(calls, 2);

    node->removeFromParent();
    step(0.1f, 2);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, RemovedNodeLosesItsCallbacks) {
    Node* parent = add();
    Node* child = add(parent);
    int calls = 0;
    child->scheduleOnce([&](float) { ++calls; }, 0.2f, "later");
    parent->removeFromParent();
    // The removal reaches descendants and takes effect at once, while the child itself is still
    // alive to be asked.
    EXPECT_FALSE(child->isScheduled("later"));
    step(0.1f, 5);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, CallbacksMayRescheduleAndUnschedule) {
    Node* node = add();
    std::vector<char> order;
    node->schedule(
        [&](float) {
            order.push_back('a');
            node->unschedule("a");
            node->scheduleOnce([&](float) { order.push_back('b'); }, 0, "b");
        },
        0, "a");
    node->schedule(
        [&](float) {
            order.push_back('c');
            node->schedule([&](float) { order.push_back('d'); }, 0, "c");  // replaces itself
        },
        0, "c");
    step(0.1f, 3);
    // Frame one runs a and c, and what they schedule waits for the next frame. Frame two runs b
    // and d. Frame three runs d alone, since b was a one-shot.
    EXPECT_EQ(std::string(order.begin(), order.end()), "acbdd");
    EXPECT_FALSE(node->isScheduled("a"));
    EXPECT_FALSE(node->isScheduled("b"));
    EXPECT_TRUE(node->isScheduled("c"));
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameUntilUnscheduled) {
    auto* node = add<CountingNode>();
    node->scheduleUpdate();
    node->scheduleUpdate();  // once only
    step(0.5f, 2);
    node->unscheduleUpdate();
    step(0.5f, 2);
    EXPECT_EQ(node->updates, 2);
    EXPECT_FLOAT_EQ(node->total, 1.f);
}

}  // namespace
