// Shared fixture of the mode-selection screens: a headless run with the game's atlas, progress
// seeded in a store of its own, and the sounds and host messages the screens produced.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "game/host/RecordingHostLink.h"
#include "tests/support/TempDir.h"

namespace engine {
class Node;
}

class ModeScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Stored progress of a player who cleared `clearLevel` stages and has these best times
    // (class c, b, a, master; -1 for none), loaded as at start-up.
    void seedProgress(int clearLevel, std::vector<float> bestTimes = {-1, -1, -1, -1});

    // Effect numbers played since the last call, in order.
    std::vector<int> takeEffects();
    // Whether a round is on screen now, and its current level.
    static bool inRound();
    // Whether the main menu is on screen now.
    static bool inMainMenu();
    // Where a node's centre is on the screen.
    static engine::Vec2 screenCentre(const engine::Node& node);

    TempDir temp;
    RecordingHostLink link;
    std::unique_ptr<engine::HeadlessDriver> driver;

  private:
    engine::RecordingAudioBackend* audio_ = nullptr;  // owned by engine::Audio
};
