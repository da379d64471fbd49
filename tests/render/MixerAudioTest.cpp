// The SDL_mixer backend on SDL's dummy audio device: effects at any pitch and pan play, music
// loops and stops, files that cannot be played are refused without harm, and the device opens
// again after it was closed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sdl/mixer_audio.h"

using namespace engine;

namespace {

const std::string kSounds = std::string(MINEGRID_ASSET_DIR) + "/sound/ogg/";

class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Result<std::unique_ptr<MixerAudioBackend>> opened = MixerAudioBackend::create();
        if (!opened) GTEST_SKIP() << "no audio device: " << opened.error();
        backend = std::move(opened).value();
    }
    std::unique_ptr<MixerAudioBackend> backend;
};

TEST_F(MixerAudioTest, EffectsPlayAtAnyPitchAndStopTogether) {
    for (float pitch : {1.f, 0.5f, 1.5f, 1.5f, 9.f}) {
        EXPECT_GE(backend->playEffect(kSounds + "button.ogg", false, pitch, -0.5f, 0.8f), 0)
            << "pitch " << pitch;
    }
    EXPECT_GT(Mix_Playing(-1), 0);
    EXPECT_TRUE(backend->isPlaying());
    backend->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(backend->isPlaying());
}

TEST_F(MixerAudioTest, RefusesWhatItCannotPlay) {
    EXPECT_EQ(backend->playEffect(kSounds + "missing.ogg", false, 1, 0, 1), -1);
    EXPECT_EQ(backend->playEffect("", false, 1, 0, 1), -1);
    EXPECT_EQ(backend->playEffect(kSounds + "button.ogg", false, NAN, 0, 1), -1);
    backend->playMusic(kSounds + "missing.ogg", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MixerAudioTest, MusicPlaysUntilStopped) {
    backend->playMusic(kSounds + "bgm.ogg", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(backend->isPlaying());
    backend->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(backend->isPlaying());
}

// The device is closed while the game is silent and opened again for the next sound.
TEST_F(MixerAudioTest, PlaysAgainAfterTheDeviceWasClosed) {
    ASSERT_GE(backend->playEffect(kSounds + "button.ogg", false, 1.5f, 0, 1), 0);
    backend.reset();
    Result<std::unique_ptr<MixerAudioBackend>> reopened = MixerAudioBackend::create();
    ASSERT_TRUE(reopened) << reopened.error();
    backend = std::move(reopened).value();
    EXPECT_GE(backend->playEffect(kSounds + "button.ogg", false, 1.5f, 0, 1), 0);
    backend->playMusic(kSounds + "bgm.ogg", true);
    EXPECT_TRUE(backend->isPlaying());
}

}  // namespace
