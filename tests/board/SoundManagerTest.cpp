// SoundManager: the files of the numbered sounds, the player's sound switch, the music request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/recording_audio.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/SoundManager.h"

namespace {

using Call = engine::RecordingAudioBackend::Call;

// Records what SoundManager asks of the audio engine and compares the whole list of calls, in
// order, with one built by the helpers here. SetUp installs a new recording backend, so each test
// starts with an empty list. The sound switch lives in the shared PlayerInfo, which outlasts a
// test, so it is turned on both before and after each one.
class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({SOUNDS});
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // Taken before the move, which leaves backend null. Audio owns the recorder from then on
        // and this pointer only borrows it.
        audio = backend.get();
        engine::Audio::getInstance()->setBackend(std::move(backend));
        setSound(true);
    }
    void TearDown() override { setSound(true); }

    static void setSound(bool on) {
        // Calls the setter only on a real change, so a switch already in the wanted position is
        // left alone.
        if (PlayerInfo::getInstance()->isSound() != on) PlayerInfo::getInstance()->setSound(on);
    }
    static Call effect(const char* name) {
        return {Call::Kind::PlayEffect,
                SOUNDS + std::string("sound/ogg/") + name + ".ogg",
                false,
                1.f,
                0.f,
                1.f};
    }
    static Call music(const char* name) {
        return {Call::Kind::PlayMusic,
                SOUNDS + std::string("sound/ogg/") + name + ".ogg",
                true,
                1.f,
                0.f,
                1.f};
    }
    // The literals are joined at compile time, so the macro must itself be a string literal. The
    // closing slash matters because file names are appended directly.
    static constexpr const char* SOUNDS = MINEGRID_TEST_FIXTURES "/sounds/";
    static Call only(Call::Kind kind) {
        // Only the kind is set; the other fields keep their defaults, which the comparison with a
        // recorded call also covers.
        Call call;
        call.kind = kind;
        return call;
    }
    const Call stopMusic = only(Call::Kind::StopMusic);
    engine::RecordingAudioBackend* audio = nullptr;
};

TEST_F(SoundManagerTest, EveryNumberPlaysItsFile) {
    const char* effects[] = {"button",    "alert",   "s_clear",  "net_win", "net_lose",
                             "no_unlock", "no_lock", "item_use", "command", "flag",
                             "net_intro", "me_boom", "you_boom", "atten"};
    // Music numbers start at 1, hence tracks[i - 1]: playBgm(1) expects main_bgm. Effects start at
    // 0, so there the index is the number itself.
    const char* tracks[] = {"main_bgm", "bgm", "single_stage", "dark_bgm", "dark_stage_bgm"};
    std::vector<Call> expected;
    for (int i = 0; i < 14; ++i) {
        SoundManager::Instance()->playSound(i);
        expected.push_back(effect(effects[i]));
    }
    for (int i = 1; i <= 5; ++i) {
        SoundManager::Instance()->playBgm(i);
        expected.push_back(stopMusic);
        expected.push_back(music(tracks[i - 1]));
    }
    // The numbers just outside 0 to 13. Nothing is added to expected for them, so a recorded call
    // would make the lists differ.
    SoundManager::Instance()->playSound(14);
    SoundManager::Instance()->playSound(-1);
    EXPECT_EQ(audio->calls(), expected);
}

TEST_F(SoundManagerTest, SoundSwitchSilencesEffectsAndMusic) {
    setSound(false);
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    SoundManager::Instance()->playBgm(BGM_LIST::MAIN_BGM);
    // The music still stops and the request is remembered.
    EXPECT_EQ(audio->calls(), std::vector<Call>{stopMusic});
    EXPECT_EQ(SoundManager::Instance()->getBgmType(), 1);
}

TEST_F(SoundManagerTest, NoMusicRequestOnlyStops) {
    SoundManager::Instance()->playBgm(BGM_LIST::NONE);
    SoundManager::Instance()->stopAllSound();
    // Three calls in total for the two requests, and no PlayMusic among them.
    EXPECT_EQ(audio->calls(),
              (std::vector<Call>{stopMusic, stopMusic, only(Call::Kind::StopAllEffects)}));
    EXPECT_EQ(SoundManager::Instance()->getBgmType(), 0);
}

}  // namespace
