// The desktop loop (on SDL's dummy video driver): it paints before anything else runs, sleeps
// until the next scheduled callback instead of ticking, and stops when the director ends.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"

using namespace engine;

namespace {

std::unique_ptr<App> smallApp(std::string& error) {
    AppOptions options;
    options.audio = false;
    options.windowWidth = 240;
    options.windowHeight = 400;
    return App::create(options, &error);
}

TEST(AppLoopTest, PaintsFirstThenRunsScheduledWorkAndEnds) {
    std::string error;
    auto app = smallApp(error);
    if (!app) GTEST_SKIP() << "no video driver: " << error;

    std::vector<std::string> order;
    app->setOnFirstPresent([&] { order.push_back("painted"); });
    auto scene = std::make_unique<Scene>();
    scene->scheduleOnce(
        [&](float) {
            order.push_back("callback");
            Director::getInstance()->end();
        },
        0.3f, "finish");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app->run(std::move(scene)), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(order, (std::vector<std::string>{"painted", "callback"}));
    EXPECT_GE(seconds, 0.28);
    EXPECT_LT(seconds, 5.0);
}

// Nothing is scheduled, so the loop sleeps without a timeout; work posted from another thread
// must wake it.
TEST(AppLoopTest, WorkFromAnotherThreadWakesTheSleepingLoop) {
    std::string error;
    auto app = smallApp(error);
    if (!app) GTEST_SKIP() << "no video driver: " << error;
    std::thread host([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Director::getInstance()->runOnMainThread([] { Director::getInstance()->end(); });
    });
    EXPECT_EQ(app->run(std::make_unique<Scene>()), 0);
    host.join();
}

}  // namespace
