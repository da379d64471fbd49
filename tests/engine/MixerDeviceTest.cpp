// Without an audio device the mixer backend fails with the device's reason and never loads
// SDL_mixer, whose codec libraries would stay mapped for the whole run. This suite does not link
// SDL_mixer, so a loaded one can only come from the backend.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "engine/sdl/mixer_audio.h"

using namespace engine;

namespace {

bool mixerLoaded() {
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(MixerDeviceTest, WithoutADeviceSdlMixerIsNeverLoaded) {
    if (mixerLoaded()) GTEST_SKIP() << "SDL_mixer was loaded before this test";
    // SDL's file-writing driver, told to write where no file can be made: it starts, but no
    // device opens.
    const std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-minegrid-folder/sound.raw", 1);
    const Result<std::unique_ptr<MixerAudioBackend>> opened = MixerAudioBackend::create();
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("audio"), std::string::npos) << opened.error();
    EXPECT_FALSE(mixerLoaded());

    // A device that opens loads it.
    const Result<std::unique_ptr<MixerAudioBackend>> dummy = MixerAudioBackend::create();
    ASSERT_TRUE(dummy) << dummy.error();
    EXPECT_TRUE(mixerLoaded());
}

}  // namespace
