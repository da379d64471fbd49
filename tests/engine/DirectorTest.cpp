// Director: scene replacement between frames, the main-thread queue, ending, and the idle hints
// (needsRedraw, secondsUntilNextWork).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine_fixture.h"

using engine::Director;
using engine::Node;
using engine::Scene;

namespace {

// Exercises the director one frame at a time and checks what it promises to the loop that drives
// it. Scene changes, ending and queued calls are only requested at first and take effect in a
// later stepFrame(). Between frames, secondsUntilNextWork() says how long the loop may sleep: zero
// for at once, infinity for nothing scheduled. needsRedraw() and wasLastStepActive() tell whether
// anything visible or due happened. Several tests purge the fixture's scene and run one of their
// own, and those that log must purge it again while the log still exists.
class DirectorTest : public enginetest::EngineTest {};

// Writes its life cycle into a log owned by the test. Destruction is logged too, which tells a
// scene that was merely left from one that was freed. The log must outlive the scene, since even
// the destructor writes to it.
class LoggingScene : public Scene {
  public:
    LoggingScene(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    ~LoggingScene() override { log_->push_back("~" + name_); }
    void onEnter() override { log_->push_back("enter " + name_); }
    void onExit() override { log_->push_back("exit " + name_); }

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(DirectorTest, SceneIsSizedToTheDesignResolution) {
    EXPECT_EQ(scene_->getContentSize(), (engine::Size{480, 800}));
    EXPECT_EQ(scene_->getAnchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), (engine::Size{480, 800}));
    EXPECT_EQ(Director::getInstance()->getVisibleOrigin(), (engine::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(Director::getInstance()->getAnimationInterval(), 1.f / 60);
}

TEST_F(DirectorTest, ReplacementTakesEffectBetweenFramesOldExitsFirst) {
    Director* director = Director::getInstance();
    std::vector<std::string> log;
    // Drops the scene the fixture is running, so that runWithScene() starts from nothing. The
    // fixture's scene_ must not be used after this.
    director->purge();
    director->runWithScene(std::make_unique<LoggingScene>(&log, "a"));
    // The first scene is entered at once, without a step; only a replacement waits.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));

    Scene* first = director->getRunningScene();
    director->replaceScene(std::make_unique<LoggingScene>(&log, "b"));
    // The old scene stays in place until the next step, so code running inside it can ask for a
    // replacement and still finish.
    EXPECT_EQ(director->getRunningScene(), first);
    // A waiting replacement counts as work due now; otherwise a sleeping loop would not get round
    // to it.
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    director->stepFrame(0.f);
    // The new scene is entered before the old one is destroyed, so "~a" comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "~a"}));
    // The second scene was created while the first still existed, so the two addresses cannot be
    // equal by chance.
    EXPECT_NE(director->getRunningScene(), first);
    director->purge();  // before the log goes out of scope
}

TEST_F(DirectorTest, EndTearsTheSceneDownAtTheEndOfTheFrame) {
    Director* director = Director::getInstance();
    std::vector<std::string> log;
    director->purge();
    director->runWithScene(std::make_unique<LoggingScene>(&log, "a"));
    director->end();
    EXPECT_TRUE(director->isEnded());
    // end() only sets the flag; the scene runs on until the step finishes the frame.
    EXPECT_NE(director->getRunningScene(), nullptr);
    director->stepFrame(0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "~a"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, QueuedCallsFromAnotherThreadRunAtTheNextFrameInOrder) {
    Director* director = Director::getInstance();
    EXPECT_TRUE(director->isMainThread());
    std::vector<int> seen;
    std::atomic<int> wakes{0};
    // Runs on the thread that posts, hence the atomic counter. The vector needs no such care: it
    // is filled only by the queued calls, which run in step() on this thread.
    director->setWakeCallback([&] { ++wakes; });
    bool otherWasMain = true;
    std::thread poster([&] {
        otherWasMain = director->isMainThread();
        for (int i = 0; i < 100; ++i) director->runOnMainThread([&seen, i] { seen.push_back(i); });
    });
    // After the join all hundred calls are queued, so the checks below don't depend on timing.
    poster.join();
    // The callback refers to the local wakes and must not stay with the director beyond this test.
    director->setWakeCallback(nullptr);
    EXPECT_FALSE(otherWasMain);
    EXPECT_EQ(wakes, 100);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    step();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

TEST_F(DirectorTest, BindingMovesTheMainThreadToTheGameThread) {
    Director* director = Director::getInstance();
    bool hostSawMain = false;
    std::thread host([&] {
        director->bindMainThread();
        hostSawMain = director->isMainThread();
    });
    host.join();
    EXPECT_TRUE(hostSawMain);
    EXPECT_FALSE(director->isMainThread());
    // Takes the role back from a thread that has already ended. Without this, isMainThread() would
    // stay false for this thread.
    director->bindMainThread();
    EXPECT_TRUE(director->isMainThread());
}

TEST_F(DirectorTest, ACallQueuedOnceUnderAKeyWaitsOnce) {
    Director* director = Director::getInstance();
    // The address is the key and the value is not used; being static, it keeps that address for
    // the whole run.
    static const char key = 0;
    int calls = 0;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) director->runOnMainThreadOnce(&key, [&calls] { ++calls; });
    });
    poster.join();
    step();
    // While a call waits under the key, further ones are dropped, so a hundred posts make one
    // call.
    EXPECT_EQ(calls, 1);
    // The key is free again once its call has run, so this one is queued and brings the count to
    // two.
    director->runOnMainThreadOnce(&key, [&calls] { ++calls; });
    step();
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorTest, CallQueuedByAQueuedCallWaitsForTheNextFrame) {
    Director* director = Director::getInstance();
    int calls = 0;
    director->runOnMainThread([&] {
        ++calls;
        // Must not run in the same step. If it did, a call that queues itself again would keep the
        // frame from ever ending.
        director->runOnMainThread([&] { ++calls; });
    });
    step();
    EXPECT_EQ(calls, 1);
    step();
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorTest, SecondsUntilNextWorkTracksWhatIsScheduled) {
    Director* director = Director::getInstance();
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director->secondsUntilNextWork(), never);

    Node* node = add();
    node->scheduleOnce([](float) {}, 1.f, "once");
    EXPECT_NEAR(director->secondsUntilNextWork(), 1.0, 1e-6);
    step(0.25f);
    // The second that was asked for, less the 0.25 already stepped.
    EXPECT_NEAR(director->secondsUntilNextWork(), 0.75, 1e-6);
    node->schedule([](float) {}, 0.5f, "interval");
    // The soonest work wins: 0.5 for the new interval against 0.75 left for the single call.
    EXPECT_NEAR(director->secondsUntilNextWork(), 0.5, 1e-6);
    node->schedule([](float) {}, 0, "every frame");
    // An interval of 0 means every frame, so the loop may not sleep at all.
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    node->unscheduleAllCallbacks();
    EXPECT_EQ(director->secondsUntilNextWork(), never);

    // Work of a node off the running scene does not wake the loop.
    auto detached = std::make_unique<Node>();
    detached->scheduleUpdate();
    EXPECT_EQ(director->secondsUntilNextWork(), never);
    node->addChild(std::move(detached));
    // Joining the running scene is enough to make the node's earlier scheduleUpdate() count.
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
}

TEST_F(DirectorTest, WatchingUpdatesRunEveryStepButNeverKeepTheLoopAwake) {
    Director* director = Director::getInstance();
    const double never = std::numeric_limits<double>::infinity();
    Node* node = add();
    int updates = 0, callbacks = 0;
    // kWhenStepped lets the callback run on steps taken for other reasons without asking for any
    // itself, so the loop may still sleep for good.
    node->schedule([&](float) { ++callbacks; }, 0, "watch", engine::FramePace::kWhenStepped);
    EXPECT_EQ(director->secondsUntilNextWork(), never);
    step(0.5f, 2);
    EXPECT_EQ(callbacks, 2) << "it runs on each step the loop takes";

    // A frame request is the wake-up of a watcher that knows when it next changes: only the
    // latest one counts, and it is no keyed callback.
    node->requestFrameIn(2.f);
    // Replaces the request for 2 seconds; the two don't exist side by side.
    node->requestFrameIn(0.75f);
    EXPECT_NEAR(director->secondsUntilNextWork(), 0.75, 1e-6);
    EXPECT_TRUE(node->isScheduled("watch"));
    EXPECT_FALSE(node->isScheduled(""));
    step(0.75f);
    EXPECT_EQ(director->secondsUntilNextWork(), never) << "a request is used up when due";

    auto* counting = add<Node>();
    counting->schedule([&](float) { ++updates; }, 0, "every frame");
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    // Same key as before, so this replaces the callback and its pace. If both were kept, the wait
    // would still be 0.
    counting->schedule([&](float) { ++updates; }, 0, "every frame",
                       engine::FramePace::kWhenStepped);
    EXPECT_EQ(director->secondsUntilNextWork(), never) << "the replacement sets the pace";
    counting->scheduleUpdate();
    EXPECT_EQ(director->secondsUntilNextWork(), 0);
    counting->scheduleUpdate(engine::FramePace::kWhenStepped);
    EXPECT_EQ(director->secondsUntilNextWork(), never);
    node->requestFrameIn(1.f);
    // Drops the pending frame request along with the callbacks, or the wait would be 1 second.
    node->unscheduleAllCallbacks();
    EXPECT_EQ(director->secondsUntilNextWork(), never);
}

TEST_F(DirectorTest, AStepIsActiveWhenDueWorkRanOrALookChanged) {
    Director* director = Director::getInstance();
    Node* node = add();
    int seen = 0;
    node->schedule([&](float) { ++seen; }, 0, "watch", engine::FramePace::kWhenStepped);
    struct Case {
        const char* what;
        std::function<void()> before;
        bool active;
    };
    // The cases share one node and build on each other, so their order matters. Each takes one
    // step of 0.1 s: the callback due after 0.15 s is not reached in the second case, has 0.05 s
    // left, and runs in the third. The watcher runs throughout and does not make a step active by
    // itself.
    const Case cases[] = {
        {"only a watcher ran", [] {}, false},
        {"a callback not yet due", [&] { node->scheduleOnce([](float) {}, 0.15f, "later"); },
         false},
        {"the callback due within the step", [] {}, true},
        {"a frame request due", [&] { node->requestFrameIn(0.05f); }, true},
        {"a queued call", [&] { director->runOnMainThread([] {}); }, true},
        {"a watcher that moved its node",
         [&] {
             // Takes over the key "watch", so it replaces the idle watcher. Only the changed
             // position makes this step active.
             node->schedule([node](float) { node->setPositionX(node->getPositionX() + 1); }, 0,
                            "watch", engine::FramePace::kWhenStepped);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        step(0.1f);
        EXPECT_EQ(director->wasLastStepActive(), c.active);
    }
}

TEST_F(DirectorTest, VisibleChangesOfRunningNodesRequestARedraw) {
    Director* director = Director::getInstance();
    Node* node = add();
    auto detached = std::make_unique<Node>();
    // Clears the mark that adding the node may have left, so the first case is judged by its own
    // change alone.
    director->clearRedraw();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    };
    // The order matters here too: the removed child is the one added just before it. From the
    // z-order case on the node is invisible, and its changes still ask for a redraw.
    const Case cases[] = {
        {"off-scene change", [&] { detached->setPosition(5, 5); }, false},
        {"a frame with nothing to do", [&] { step(); }, false},
        {"position", [&] { node->setPosition(1, 2); }, true},
        {"opacity", [&] { node->setOpacity(10); }, true},
        {"colour", [&] { node->setColor(engine::Color3B::kBlack); }, true},
        {"visibility", [&] { node->setVisible(false); }, true},
        {"z-order", [&] { node->setLocalZOrder(3); }, true},
        {"new child", [&] { add(node); }, true},
        {"removed child", [&] { node->removeAllChildren(); }, true},
        {"explicit mark", [&] { node->markDirty(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(director->needsRedraw(), c.redraw);
        // The mark stays set until it is cleared, so without this one change would make the later
        // cases look dirty as well.
        director->clearRedraw();
    }
}

}  // namespace

// A task of the director outlives the node that scheduled it; one scoped to the scene is dropped
// with it. The loop sleeps until the soonest task is due.
TEST_F(DirectorTest, ScheduledTasksRunOnceWhenDueWhateverNodesGo) {
    Director* director = Director::getInstance();
    std::vector<std::string> log;
    director->purge();
    director->runWithScene(std::make_unique<Scene>());
    auto owner = std::make_unique<Node>();
    Node* node = director->getRunningScene()->addChild(std::move(owner));
    // Runs in the first step, schedules three tasks with the director and then removes its own
    // node. The removal comes last because it takes away the node that holds this callback; the
    // log and the director pointer the tasks use belong to the test.
    node->scheduleOnce(
        [&](float) {
            director->scheduleOnce([&] { log.push_back("any"); }, 0.3f);
            director->scheduleOnce([&] { log.push_back("scene"); }, 0.3f,
                                   Director::TaskScope::kThisScene);
            director->scheduleOnce([&] { log.push_back("soon"); }, 0.1f);
            node->removeFromParent();
        },
        0.f, "start");
    director->stepFrame(0.f);
    // The soonest of 0.3, 0.3 and 0.1, although the node that scheduled them is gone.
    EXPECT_NEAR(director->secondsUntilNextWork(), 0.1, 1e-6);
    director->stepFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"soon"}));

    // The scene is replaced before the other two are due: only the unscoped one stays.
    director->replaceScene(std::make_unique<Scene>());
    director->stepFrame(0.f);
    // A step of no length swaps the scenes without using up time: 0.3 less the 0.1 already passed
    // leaves 0.2.
    EXPECT_NEAR(director->secondsUntilNextWork(), 0.2, 1e-6);
    director->stepFrame(0.1f);
    EXPECT_EQ(log.size(), 1u);
    director->stepFrame(0.1f);
    // Now 0.3 s have passed in all. The scoped task would have been due at the same moment, so its
    // absence shows that it went with its scene.
    EXPECT_EQ(log, (std::vector<std::string>{"soon", "any"}));
    director->stepFrame(1.f);
    // A whole second more adds nothing, as each task runs only once.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(director->secondsUntilNextWork(), std::numeric_limits<double>::infinity());

    // A task that asks for a scene sees it follow in the same step; purge drops what waits.
    director->scheduleOnce([&] { director->replaceScene(std::make_unique<Scene>()); }, 0.f);
    // Kept only to compare addresses: the step below frees this scene, so the pointer must not be
    // followed afterwards.
    Scene* before = director->getRunningScene();
    director->stepFrame(0.f);
    EXPECT_NE(director->getRunningScene(), before);
    director->scheduleOnce([&] { log.push_back("purged"); }, 0.f);
    director->purge();
    // The dropped task was due at once, so it would run in this step if purge() had kept it.
    director->stepFrame(0.f);
    EXPECT_EQ(log.size(), 2u);
}
