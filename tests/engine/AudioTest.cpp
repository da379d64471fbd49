// Audio facade: packaged names resolved through FileUtils before reaching the backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/recording_audio.h"

using engine::Audio;
using engine::FileUtils;
using engine::RecordingAudioBackend;
using Call = engine::RecordingAudioBackend::Call;
namespace fs = std::filesystem;

namespace {

// Plays, misses and stops sounds through the audio facade with a recording backend, then compares
// what reached the backend with the expected calls. Names are looked up in a temporary directory
// set as the only search path, and the shared search paths and backend are reset at the end.
TEST(AudioTest, ForwardsResolvedPathsAndSkipsMissingFiles) {
    const fs::path dir =
        fs::temp_directory_path() / ("minegrid-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sound");
    std::ofstream(dir / "sound" / "button.ogg") << "x";
    const auto savedPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({dir.string()});

    auto backend = std::make_unique<RecordingAudioBackend>();
    // Ownership moves to the facade below, so this pointer is good only until the backend is
    // replaced.
    RecordingAudioBackend* recorder = backend.get();
    Audio* audio = Audio::getInstance();
    audio->setBackend(std::move(backend));

    const std::string full = (dir / "sound" / "button.ogg").string();
    audio->playMusic("sound/button.ogg");
    EXPECT_EQ(audio->playEffect("sound/button.ogg", false, 1.5f, -0.5f, 0.25f), 0);
    EXPECT_EQ(audio->playEffect("sound/missing.ogg"), -1);
    audio->playMusic("sound/missing.ogg");
    audio->stopAllEffects();
    audio->stopMusic();
    // Six requests leave four records, because the two for a missing file stop at the facade.
    const std::vector<Call> expected = {
        {Call::Kind::PlayMusic, full, true, 1.f, 0.f, 1.f},
        {Call::Kind::PlayEffect, full, false, 1.5f, -0.5f, 0.25f},
        {Call::Kind::StopAllEffects, "", false, 1.f, 0.f, 1.f},
        {Call::Kind::StopMusic, "", false, 1.f, 0.f, 1.f},
    };
    EXPECT_EQ(recorder->calls(), expected);

    audio->setBackend(nullptr);
    EXPECT_EQ(audio->playEffect("sound/button.ogg"), -1);  // the silent default
    FileUtils::getInstance()->setSearchPaths(savedPaths);
    fs::remove_all(dir);
}

}  // namespace
