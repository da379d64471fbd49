// The frame loop over a window with a stepped clock: it paints before anything else runs, sleeps
// until the next scheduled callback instead of ticking, sleeps without a timeout when nothing is
// scheduled until work posted from another thread wakes it, and stops when the director ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/frame_loop.h"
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

// A window whose clock moves only by the time the loop asks to sleep. A sleep without a timeout
// calls onSleepForever and then blocks until wake() (the test fails after a few seconds instead
// of hanging).
class SteppedWindow : public LoopWindow {
  public:
    Renderer& getRenderer() override { return renderer; }
    double now() const override { return clock; }
    void waitForEvents(double seconds) override {
        waits.push_back(seconds);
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
    void handleEvents(FrameLoop&) override {}
    void wake() override {
        std::lock_guard<std::mutex> lock(mutex);
        awake = true;
        woken.notify_all();
    }

    NullRenderer renderer;
    double clock = 100;
    std::vector<double> waits;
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
    ASSERT_FALSE(window.waits.empty());
    EXPECT_TRUE(std::isinf(window.waits.front())) << "nothing was scheduled, so it slept forever";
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
