// Test entry point shared by every suite: no window and no sound card needed.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // SDL's dummy drivers, unless the caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
