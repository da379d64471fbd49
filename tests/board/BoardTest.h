// Shared fixture of the board tests: boards of each kind for the session, mines laid from a
// picture, and readers of the effects the rules recorded. No HUD, window, font or sound device.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/board/GameScene.h"
#include "game/board/RoundEffects.h"

// Tool modes as a tap passes them to the rules.
constexpr Tool kDig = Tool::Dig;
constexpr Tool kFlag = Tool::Flag;
constexpr Tool kHint = Tool::Hint;

// '*' marks a mine; the first string is the top row, each string one row left to right. Numbers,
// mine count and counter follow from the picture; no random placement happens.
void layMines(GameScene& board, const std::vector<std::string>& picture);

// What the rules recorded and nobody handed on yet.
std::vector<int> soundsOf(const GameScene& board);
// Host message 6 as recorded: (counter, lives) pairs in order.
std::vector<std::pair<int, int>> counterMessagesOf(const GameScene& board);
bool sentBy(const GameScene& board, int msg);
int countOf(const GameScene& board, RoundEffect::Kind kind);
// The value of the last effect of this kind (the counter, the lives left, 1 for a win).
std::optional<int> lastOf(const GameScene& board, RoundEffect::Kind kind);

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override;

    std::unique_ptr<GameScene> stageBoard(int stage);
    std::unique_ptr<GameScene> timeAttackBoard(int level);
    std::unique_ptr<GameScene> onlineBoard(int mapLevel);
};
