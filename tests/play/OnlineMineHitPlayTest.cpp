// Online, a mine that takes a life is shown where it was hit, on the board as the player saw it,
// with a line saying how many lives are left, before the board shows itself closed; meanwhile
// the board takes no tap. A round decided meanwhile, or by the last life, ends with its reveal
// at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::countFaces;
using playtest::PlayTest;

constexpr const char* kClosedFace = "block000.png";
constexpr const char* kHitMineFace = "block_mine000.png";

class OnlineMineHitPlayTest : public PlayTest {
  protected:
    void startOnline() {
        GameManager* session = GameManager::getInstance();
        session->setNetwork(true);
        session->setGameMode(GameManager::kOnlineBeginnerMode);
        PlayerInfo::getInstance()->setMapLevel(3);
        driver->runScene(GameScene::scene());
        waitForPlay();
        // The first dig lays the mines and opens the middle.
        tapCell(board().getColumns() / 2, board().getRows() / 2);
    }
    const MineCell* firstCell(bool mine, CellState state) const {
        for (const MineCell& cell : board().cells()) {
            if (cell.isMine() == mine && cell.state == state) return &cell;
        }
        return nullptr;
    }
    void tap(const MineCell& cell) {
        tapCell(static_cast<int>(cell.column), static_cast<int>(cell.row));
    }
    const std::string& face(const MineCell& cell) const {
        return board().getView().spriteOf(cell)->getSpriteFrameName();
    }
};

TEST_F(OnlineMineHitPlayTest, TheBoardShowsTheMineAndTheLivesLeftBeforeItCloses) {
    startOnline();
    const MineCell* opened = firstCell(false, CellState::Opened);
    const MineCell* mine = firstCell(true, CellState::Closed);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(mine, nullptr);
    const std::string openedFace = face(*opened);
    tap(*mine);

    EXPECT_EQ(board().getMyLives(), 2);
    EXPECT_EQ(face(*mine), kHitMineFace);
    EXPECT_EQ(face(*opened), openedFace);
    const auto* notice = hud().getChildByTag(GameUILayer::kTagMineHitNotice);
    ASSERT_NE(notice, nullptr);
    ASSERT_FALSE(notice->getChildren().empty());
    const auto* line = dynamic_cast<const engine::Label*>(notice->getChildren().front());
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->getString().find('2'), std::string::npos) << line->getString();
    // The rules closed the board already; a tap now would act on cells the player cannot see.
    EXPECT_FALSE(board().isTakingInput());
    const MineCell* safe = firstCell(false, CellState::Closed);
    ASSERT_NE(safe, nullptr);
    tap(*safe);
    EXPECT_EQ(safe->state, CellState::Closed);

    driver->stepSeconds(GameScene::kMineHitHoldTime);
    EXPECT_EQ(countFaces(board(), kClosedFace), board().getColumns() * board().getRows());
    EXPECT_TRUE(board().isTakingInput());
    tap(*safe);
    EXPECT_NE(safe->state, CellState::Closed);
}

TEST_F(OnlineMineHitPlayTest, ARoundDecidedDuringTheHoldShowsItsEndAtOnce) {
    startOnline();
    const MineCell* mine = firstCell(true, CellState::Closed);
    ASSERT_NE(mine, nullptr);
    tap(*mine);
    ASSERT_TRUE(board().getView().isHeld());
    // The opponent cleared its board meanwhile: the host's result arrives.
    GameManager::getInstance()->setWin(false);
    GameManager::getInstance()->setGameFinish(true);
    driver->step();
    EXPECT_FALSE(board().isTouchEnabled());
    EXPECT_FALSE(board().getView().isHeld());
    // The reveal shows the board's own cells, not the held picture of before the hit.
    for (const MineCell& cell : board().cells()) {
        EXPECT_EQ(face(cell), board().getCellFrameName(&cell)) << cell.column << "," << cell.row;
    }
}

TEST_F(OnlineMineHitPlayTest, TheLastLifeEndsTheRoundWithItsRevealAtOnce) {
    startOnline();
    for (int lives = 2; lives >= 0; --lives) {
        driver->stepSeconds(GameScene::kMineHitHoldTime);
        const MineCell* mine = firstCell(true, CellState::Closed);
        ASSERT_NE(mine, nullptr);
        tap(*mine);
        ASSERT_EQ(board().getMyLives(), lives);
    }
    EXPECT_FALSE(board().isTouchEnabled());
    EXPECT_FALSE(board().getView().isHeld());
    EXPECT_EQ(face(*firstCell(true, CellState::Exploded)), kHitMineFace);
}

}  // namespace
