// Shared fixture of the HUD suites: a headless run with the game's atlas, a round's HUD for a
// chosen mode, and the sounds and host messages it produced.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "game/host/RecordingHostLink.h"
#include "game/hud/GameUILayer.h"

namespace engine {
class Sprite;
}

enum class Round { Stage, TimeAttack, Online };

class HudTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a scene whose layer is a new HUD for the round; `level` is the current level (a
    // stage, or 10 to 13 for the time-attack classes).
    GameUILayer& showHud(Round round, int level = 7);
    GameUILayer& hud() { return *hud_; }

    // Effect numbers played since the last call, in order.
    std::vector<int> takeEffects();
    // Whether the audio was asked for this kind of call since the last takeEffects.
    bool recorded(engine::RecordingAudioBackend::Call::Kind kind) const;
    // The first sprite under `root` showing the atlas frame `frame`, depth first.
    static engine::Sprite* findFrame(const engine::Node& root, const std::string& frame);

    std::unique_ptr<engine::HeadlessDriver> driver;
    RecordingHostLink link;

  private:
    GameUILayer* hud_ = nullptr;
    engine::RecordingAudioBackend* audio_ = nullptr;  // owned by engine::Audio
};
