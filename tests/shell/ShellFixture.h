// Fixture of the shell suites: a headless run with one empty scene, recorded sounds, and square
// nodes to press.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "engine/scene.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/SoundManager.h"

namespace shelltest {

// A node of the given size, anchored at its centre and placed at `at`.
inline std::unique_ptr<engine::Node> square(engine::Vec2 at, float size = 100) {
    auto node = std::make_unique<engine::Node>();
    node->setContentSize({size, size});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(at);
    return node;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
        auto audio = std::make_unique<engine::RecordingAudioBackend>();
        audio_ = audio.get();
        engine::Audio::getInstance()->setBackend(std::move(audio));
        if (!PlayerInfo::getInstance()->isSound()) PlayerInfo::getInstance()->setSound(true);
        driver = engine::HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        auto scene = std::make_unique<engine::Scene>();
        scene_ = scene.get();
        driver->runScene(std::move(scene));
    }
    void TearDown() override {
        driver.reset();
        engine::Audio::getInstance()->setBackend(nullptr);
    }

    // How many times the button sound was played since the last call.
    int takeButtonSounds() {
        int count = 0;
        for (const auto& call : audio_->calls()) {
            count += call.kind == engine::RecordingAudioBackend::Call::Kind::PlayEffect &&
                     call.path.ends_with(SoundManager::soundFile(0));
        }
        audio_->clear();
        return count;
    }

    std::unique_ptr<engine::HeadlessDriver> driver;
    engine::Scene* scene_ = nullptr;
    engine::RecordingAudioBackend* audio_ = nullptr;
};

}  // namespace shelltest
