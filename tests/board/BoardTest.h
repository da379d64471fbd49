// Shared fixture of the board tests: a fresh session and HUD per test, boards of each kind with
// mines laid from a picture, and the effects and host messages the rules produced.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/recording_audio.h"
#include "game/board/GameScene.h"
#include "game/host/RecordingHostLink.h"
#include "game/hud/GameUILayer.h"

// A board whose mines come from a picture instead of a level file or random placement.
class LaidBoard : public GameScene {
  public:
    // '*' marks a mine; the first string is the top row, each string one row left to right.
    // Numbers, mine count and counter follow from the picture; no random placement happens.
    void layMines(const std::vector<std::string>& picture);
};

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<LaidBoard> stageBoard(int stage);
    std::unique_ptr<LaidBoard> timeAttackBoard(int level);
    std::unique_ptr<LaidBoard> onlineBoard(int mapLevel);

    GameUILayer& hud() { return *hud_; }
    // Effect numbers played since the last clearEffects (or the start of the test).
    std::vector<int> effects() const;
    void clearEffects();
    // Host message 6 as sent: (counter, lives) pairs in order.
    std::vector<std::pair<int, int>> counterMessages() const;

    RecordingHostLink link;

  private:
    std::unique_ptr<GameUILayer> hud_;
    engine::RecordingAudioBackend* audio_ = nullptr;  // owned by engine::Audio
};
