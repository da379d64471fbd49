// The desktop app over SDL's dummy video driver: the SDL window drives the frame loop, which
// paints before anything else runs and stops when the director ends. The loop's timing is tested
// with a stepped clock in tests/engine/FrameLoopTest.cpp.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sdl/app.h"

using namespace engine;

namespace {

TEST(AppLoopTest, PaintsFirstThenRunsScheduledWorkAndEnds) {
    AppOptions options;
    options.audio = false;
    options.windowWidth = 240;
    options.windowHeight = 400;
    Result<std::unique_ptr<App>> made = App::create(options);
    if (!made) GTEST_SKIP() << "no video driver: " << made.error();
    App* app = made.value().get();

    std::vector<std::string> order;
    app->setOnFirstPresent([&] { order.push_back("painted"); });
    auto scene = std::make_unique<Scene>();
    scene->scheduleOnce(
        [&](float) {
            order.push_back("callback");
            Director::getInstance()->end();
        },
        0, "finish");
    EXPECT_EQ(app->run(std::move(scene)), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"painted", "callback"}));
}

}  // namespace
