// Test entry point shared by every suite: the SDL platform on SDL's dummy drivers, so no window
// and no sound card are needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/director.h"
#include "engine/sdl/sdl_platform.h"
#include "tests/support/FreshSession.h"

int main(int argc, char** argv) {
    // SDL's dummy drivers, unless the caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::installSdlPlatform();
    // The test thread steps every frame, so it is the main thread.
    engine::Director::getInstance()->bindMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FreshSession);
    return RUN_ALL_TESTS();
}
