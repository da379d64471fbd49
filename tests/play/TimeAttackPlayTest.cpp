// The master class of time attack on the largest board: zoomed to the limit and panned, the
// first touch lays the mines around it, then logic plays on, with a hint whenever it is stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::countFaces;
using playtest::kBoardCentre;
using playtest::kHintButton;
using playtest::PlayLog;
using playtest::PlayTest;

constexpr int kMasterLevel = 13;
constexpr int kTimeAttackMode = 10;
constexpr int kMasterMines = 600;
constexpr float kMasterZoom = 8.f;
constexpr float kZoomTravel = 245.f;

// A closed cell next to an opened one, which a hint is best spent on, or -1.
int frontierCell(const solver::View& seen) {
    const solver::Neighbours around(seen.size);
    for (int k = 0; k < seen.size.cells(); ++k) {
        if (seen.cells[static_cast<size_t>(k)] != solver::kClosed) continue;
        if (std::any_of(around.begin(k), around.end(k),
                        [&](int n) { return seen.cells[static_cast<size_t>(n)] >= 0; })) {
            return k;
        }
    }
    return -1;
}

TEST_F(PlayTest, TheMasterBoardZoomsPansAndIsPlayedByLogicFromTheFirstTouch) {
    link.clear();
    startTimeAttack("master");
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kMasterLevel);
    EXPECT_EQ(GameManager::getInstance()->getGameMode(), kTimeAttackMode);
    ASSERT_FALSE(link.messages().empty());
    EXPECT_EQ(link.messages().front().msg, host_out::kScreenName);
    EXPECT_EQ(link.messages().front().texts, std::vector<std::string>{"SCREEN_MASTER"});
    waitForPlay();
    ASSERT_EQ(board().getColumns(), 60);
    ASSERT_EQ(board().getRows(), 78);
    EXPECT_FALSE(board().isMinesPlaced());
    EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(kMasterMines));
    EXPECT_TRUE(hud().isClockRunning());

    // Two pinches reach the zoom limit and no further; the knob ends at the right of its track.
    driver->pinch(kBoardCentre, 20.f, 460.f, 44);
    driver->pinch(kBoardCentre, 20.f, 460.f, 44);
    EXPECT_FLOAT_EQ(board().getScale(), kMasterZoom);
    const engine::Sprite* knob = hud().getZoomKnob();
    EXPECT_FLOAT_EQ(knob->getPositionX(), kZoomTravel + knob->getContentSize().width / 2.f);
    EXPECT_GT(hud().getZoomBar()->getOpacity(), 200);
    driver->drag(kBoardCentre, {kBoardCentre.x - 100.f, kBoardCentre.y - 100.f});
    driver->stepSeconds(0.3f);
    const engine::Vec2 panned = board().getPosition();
    EXPECT_LT(panned.x, kBoardCentre.x - 50.f);
    EXPECT_LT(panned.y, kBoardCentre.y - 50.f);
    driver->stepSeconds(1.5f);
    EXPECT_EQ(hud().getZoomBar()->getOpacity(), 0);

    // The first touch, at the middle of the zoomed board, finds no mine under it.
    MineCell* first = board().getView().cellAt(board().convertToNodeSpace(kBoardCentre));
    ASSERT_NE(first, nullptr);
    const int column = static_cast<int>(first->column);
    const int row = static_cast<int>(first->row);
    tapCell(column, row);
    ASSERT_TRUE(board().isMinesPlaced());
    EXPECT_FALSE(first->isMine());
    EXPECT_EQ(first->state, CellState::Opened);
    EXPECT_EQ(std::ranges::count_if(board().cells(), [](const MineCell& c) { return c.isMine(); }),
              kMasterMines);
    EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(kMasterMines));
    shot("master_zoomed");

    // Both fingers must land on the board for a pinch to count.
    driver->pinch(kBoardCentre, 400.f, 20.f, 38);
    driver->pinch(kBoardCentre, 400.f, 20.f, 38);
    driver->stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(board().getScale(), 1.f);
    EXPECT_EQ(board().getPosition(), kBoardCentre);

    // Logic never touches a mine; when it is stuck a hint opens the way, while items last.
    int hints = PlayerInfo::getInstance()->getHintItem();
    PlayLog log = playByLogic();
    while (log.stuck && hints > 0) {
        const int cell = frontierCell(visibleBoard());
        ASSERT_GE(cell, 0);
        driver->tap(kHintButton);
        EXPECT_EQ(hud().getToolMode(), Tool::Hint);
        EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), --hints);
        tapCell(cell);
        EXPECT_EQ(hud().getToolMode(), Tool::Dig);
        EXPECT_NE(visibleBoard().cells[static_cast<size_t>(cell)], solver::kClosed);
        log = playByLogic();
    }
    EXPECT_EQ(countFaces(board(), "block_mine000.png"), 0);
    EXPECT_FALSE(GameManager::getInstance()->isMyDie());
    const solver::View seen = visibleBoard();
    EXPECT_EQ(seen.mineCount, kMasterMines);
    if (log.stuck) {
        EXPECT_TRUE(board().isTouchEnabled());
        EXPECT_TRUE(hud().isClockRunning());
    } else {
        EXPECT_TRUE(GameManager::getInstance()->isWin());
        EXPECT_EQ(countFaces(board(), "block_flag.png"), kMasterMines);
    }
    shot("master_played");
}

TEST_F(PlayTest, EveryClassLaysItsMinesAroundTheFirstTouchAndRetryAfterALossPlaysTheClassAgain) {
    struct Case {
        const char* timeClass;
        int level;
        int columns;
        int rows;
        int mines;
        int firstColumn;
        int firstRow;
    };
    const Case cases[] = {
        {"c", 10, 20, 26, 99, 0, 0},
        {"b", 11, 30, 39, 150, 29, 38},
        {"a", 12, 40, 52, 300, 20, 0},
        {"master", 13, 60, 78, 600, 59, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeClass);
        startTimeAttack(c.timeClass);
        waitForPlay();
        ASSERT_EQ(board().getColumns(), c.columns);
        ASSERT_EQ(board().getRows(), c.rows);
        // Flags set before the first dig are taken off the counter once the mines are laid.
        PlayLog log;
        useTool(Tool::Flag, log);
        tapCell(c.columns / 2, c.rows / 2);
        useTool(Tool::Dig, log);
        EXPECT_FALSE(board().isMinesPlaced());

        tapCell(c.firstColumn, c.firstRow);
        ASSERT_TRUE(board().isMinesPlaced());
        const MineCell& first = *board().getCell(c.firstColumn, c.firstRow);
        EXPECT_FALSE(first.isMine());
        EXPECT_EQ(first.state, CellState::Opened);
        EXPECT_EQ(
            std::ranges::count_if(board().cells(), [](const MineCell& m) { return m.isMine(); }),
            c.mines);
        EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(c.mines - 1));

        const auto mine = std::ranges::find_if(board().cells(), [](const MineCell& m) {
            return m.isMine() && m.state == CellState::Closed;
        });
        ASSERT_NE(mine, board().cells().end());
        tapCell(static_cast<int>(mine->column), static_cast<int>(mine->row));
        EXPECT_FALSE(board().isTouchEnabled());
        const GameScene* lost = &board();
        retryFromResult();
        ASSERT_TRUE(inRound());
        ASSERT_NE(&board(), lost);
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.level);
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), kTimeAttackMode);
        EXPECT_FALSE(board().isMinesPlaced());
        EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(c.mines));
    }
}

}  // namespace
