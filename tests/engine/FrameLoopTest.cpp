// The frame loop over a window with a stepped clock: it paints before anything else runs, sleeps
// until the next scheduled callback instead of ticking, sleeps without a timeout when nothing is
// scheduled until work posted from another thread wakes it, and stops when the director ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/director.h"
#include "engine/frame_loop.h"
#include "engine/node.h"
#include "engine/scene.h"

using namespace engine;

namespace {

constexpr double kTick = 1.0 / 60;

class NullRenderer : public Renderer {
  public:
    void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>) override {}
    void setClipRect(std::optional<Rect>) override {}
    void clear(Color4B) override {}
    void present() override { ++presents; }
    int presents = 0;
};

// A window whose clock moves only by the time the loop asks to sleep, or up to the next scripted
// event, which ends the sleep early as input would. A sleep without a timeout and with no event
// left calls onSleepForever and then blocks until wake() (the test fails after a few seconds
// instead of hanging).
class SteppedWindow : public LoopWindow {
  public:
    Renderer& getRenderer() override { return renderer; }
    double now() const override { return clock; }
    void waitForEvents(double seconds) override {
        waits.push_back(seconds);
        if (next < events.size() && events[next].first < clock + seconds) {
            clock = std::max(clock, events[next].first);
            return;
        }
        if (!std::isinf(seconds)) {
            clock += seconds;
            return;
        }
        if (onSleepForever) onSleepForever();
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(5), [this] { return awake; }))
            << "nothing woke the sleeping loop";
        awake = false;
    }
    bool handleEvents(FrameLoop&) override {
        bool any = false;
        for (; next < events.size() && events[next].first <= clock; ++next) {
            events[next].second();
            any = true;
        }
        return any;
    }
    void wake() override {
        std::lock_guard<std::mutex> lock(mutex);
        awake = true;
        woken.notify_all();
    }

    NullRenderer renderer;
    double clock = 100;
    std::vector<double> waits;
    // At the clock time, in order.
    std::vector<std::pair<double, std::function<void()>>> events;
    size_t next = 0;
    std::function<void()> onSleepForever;

  private:
    std::mutex mutex;
    std::condition_variable woken;
    bool awake = false;
};

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::getInstance()->purge(); }
    void TearDown() override { Director::getInstance()->purge(); }
    SteppedWindow window;
};

TEST_F(FrameLoopTest, PaintsFirstThenSleepsUntilTheScheduledWorkAndEnds) {
    FrameLoop loop(window);
    std::vector<std::string> order;
    double calledAt = 0;
    loop.setOnFirstPresent([&] { order.push_back("painted"); });
    auto scene = std::make_unique<Scene>();
    scene->scheduleOnce(
        [&](float) {
            order.push_back("callback");
            calledAt = window.now() - 100;
            Director::getInstance()->end();
        },
        0.3f, "finish");
    EXPECT_EQ(loop.run(std::move(scene)), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"painted", "callback"}));
    EXPECT_GE(calledAt, 0.3 - 1e-6);
    EXPECT_LE(calledAt, 0.3 + kTick + 1e-6) << "the callback runs on the tick it is due";
    // A loop that ticked while waiting would have slept about 18 times, once a tick.
    EXPECT_LE(window.waits.size(), 3u);
    EXPECT_EQ(window.renderer.presents, 1) << "nothing changed on screen after the first frame";
}

// A clock that only watches (it runs on the frames the loop steps) and asks for a frame at its
// next whole second, as the round's clock does.
TEST_F(FrameLoopTest, AWatchingClockWakesTheLoopTwiceASecondAndTicksOnTheSecond) {
    FrameLoop loop(window);
    auto scene = std::make_unique<Scene>();
    Node* clock = scene->addChild(std::make_unique<Node>());
    double time = 0;
    int shown = 0;
    std::vector<double> tickedAt;
    clock->schedule(
        [&](float dt) {
            time += dt;
            const int second = static_cast<int>(std::floor(time + 1e-9));
            if (second != shown) {
                shown = second;
                clock->setPositionX(static_cast<float>(second));
                tickedAt.push_back(window.now() - 100);
            }
            clock->requestFrameIn(static_cast<float>(second + 1 - time));
        },
        0, "clock", FramePace::kWhenStepped);
    scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 10.5f, "finish");
    EXPECT_EQ(loop.run(std::move(scene)), 0);

    ASSERT_EQ(tickedAt.size(), 10u);
    for (size_t i = 0; i < tickedAt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(tickedAt[i], static_cast<double>(i + 1) - 1e-6);
        EXPECT_LE(tickedAt[i], static_cast<double>(i + 1) + kTick + 1e-6);
    }
    // Its wake-up and one more tick for the watchers each second; ticking would be 630.
    EXPECT_LE(window.waits.size(), 24u);
    EXPECT_EQ(window.renderer.presents, 11) << "the first frame and one a second";
}

// What a watcher looks at changes through input or scheduled work; the tick after either is
// stepped, so the watcher's change is on screen at once although nothing runs every frame.
TEST_F(FrameLoopTest, WatchersSeeWhatAnEventOrACallbackChangedOnTheNextTick) {
    FrameLoop loop(window);
    auto scene = std::make_unique<Scene>();
    Node* view = scene->addChild(std::make_unique<Node>());
    int value = 0;
    std::vector<std::pair<int, double>> shown;
    view->schedule(
        [&](float) {
            if (value == static_cast<int>(view->getPositionX())) return;
            view->setPositionX(static_cast<float>(value));
            shown.emplace_back(value, window.now() - 100);
        },
        0, "watch", FramePace::kWhenStepped);
    scene->scheduleOnce([&](float) { value = 2; }, 1.f, "callback");
    window.events = {{100.5, [&] { value = 1; }}, {102, [] { Director::getInstance()->end(); }}};
    EXPECT_EQ(loop.run(std::move(scene)), 0);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_LE(shown[0].second, 0.5 + kTick + 1e-6) << "seen on the tick after the event";
    EXPECT_EQ(shown[1].first, 2);
    EXPECT_LE(shown[1].second, 1.0 + 2 * kTick + 1e-6) << "seen on the tick after the callback";
    EXPECT_EQ(window.renderer.presents, 3);
    EXPECT_LE(window.waits.size(), 8u) << "nothing ticks between the changes";
}

TEST_F(FrameLoopTest, WorkFromAnotherThreadWakesTheLoopSleepingWithoutATimeout) {
    FrameLoop loop(window);
    std::thread host;
    window.onSleepForever = [&] {
        host = std::thread([] {
            Director::getInstance()->runOnMainThread([] { Director::getInstance()->end(); });
        });
    };
    EXPECT_EQ(loop.run(std::make_unique<Scene>()), 0);
    if (host.joinable()) host.join();
    // The first tick is stepped for the scene's watchers; then nothing was scheduled.
    ASSERT_GE(window.waits.size(), 2u);
    EXPECT_NEAR(window.waits[0], kTick, 1e-9);
    EXPECT_TRUE(std::isinf(window.waits[1])) << "nothing was scheduled, so it slept forever";
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(FrameLoopTest, GoingToTheBackgroundAndBackCallsTheGameOnceEach) {
    FrameLoop loop(window);
    std::vector<std::string> calls;
    loop.setOnBackground([&] { calls.push_back("background"); });
    loop.setOnForeground([&] { calls.push_back("foreground"); });
    loop.enterBackground();
    loop.enterBackground();
    loop.enterForeground();
    loop.enterForeground();
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
}

}  // namespace
