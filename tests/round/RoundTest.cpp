// The course of a round: the scene's layers, how play opens, what each frame follows, a result
// from the host, an end requested twice, the clock stopped by the last touch, the end zoom with
// the result popup after it, and a continue after a loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/label.h"
#include "game/host/HostMessage.h"
#include "tests/boardview/RoundFixture.h"
#include "tests/support/RecordedSounds.h"

namespace {

using roundtest::RoundTest;

constexpr int kStartBanner = 107;
constexpr int kTutorial = 110;
constexpr int kResultPopup = 108;

engine::Node* resultPopup() {
    return GameScene::_UILayer ? GameScene::_UILayer->getChildByTag(kResultPopup) : nullptr;
}

TEST_F(RoundTest, SceneHoldsTheHudWithTheBoardInside) {
    useStage(7);
    std::unique_ptr<engine::Scene> scene = GameScene::scene();
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* hudLayer = dynamic_cast<GameUILayer*>(scene->getChildren()[0]);
    ASSERT_NE(hudLayer, nullptr);
    EXPECT_EQ(GameScene::_UILayer, hudLayer);
    GameScene* board = hudLayer->getGameScene();
    ASSERT_NE(board, nullptr);
    engine::Node* frame = hudLayer->getBoardFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(board->getParent(), frame);
    EXPECT_EQ(frame->getParent(), hudLayer);
    EXPECT_EQ(frame->getLocalZOrder(), 50);
    EXPECT_EQ(board->getPosition(), (engine::Vec2{240.f, 369.f}));
    EXPECT_EQ(board->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(board->getColumns(), 7);
    EXPECT_EQ(hudLayer->getMyMineCount(), board->getMineCount());  // before the first frame
    scene.reset();
    EXPECT_EQ(GameScene::_UILayer, nullptr);  // no pointer to a destroyed HUD is left
}

TEST_F(RoundTest, EachFrameFollowsTheOpponentAndTheToolMode) {
    if (!PlayerInfo::getInstance()->isSound()) PlayerInfo::getInstance()->setSound(true);
    auto& audio =
        *static_cast<engine::RecordingAudioBackend*>(engine::Audio::getInstance()->getBackend());
    GameScene& shown = online(1);
    shown.rules().checkFlag(5, 5);
    driver->step();
    takeEffectNumbers(audio);
    GameManager::getInstance()->setEnemyMineCount(7);
    GameManager::getInstance()->setEnemyLife(2);
    driver->step(2);
    EXPECT_EQ(hud().getEnemyMineCount(), 7);
    EXPECT_EQ(hud().getEnemyLives(), 2);
    EXPECT_EQ(takeEffectNumbers(audio), std::vector<int>{12});  // once per change, not per frame

    hud().setFlag();
    driver->step();
    EXPECT_EQ(shown.getToolMode(), static_cast<int>(Tool::Flag));
    EXPECT_EQ(frameOf(0, 0), "block_flag2.png");
    EXPECT_EQ(frameOf(5, 5), "block_flag.png");
}

TEST_F(RoundTest, PlayOpensWithTheTutorialOnTheFirstStagesAndWithTheBannerOtherwise) {
    enum class Kind { Stage3, Stage4, Online };
    struct Case {
        const char* game;
        Kind kind;
        bool tutorial;
        bool clockAfterBanner;
    };
    const Case cases[] = {
        {"stage 3", Kind::Stage3, true, false},
        {"stage 4", Kind::Stage4, false, true},
        {"online", Kind::Online, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        if (c.kind == Kind::Stage3) useStage(3);
        if (c.kind == Kind::Stage4) useStage(4);
        if (c.kind == Kind::Online) useOnline(3);
        show();
        EXPECT_EQ(driver->findByTag(kTutorial) != nullptr, c.tutorial);
        EXPECT_EQ(driver->findByTag(kStartBanner) != nullptr, !c.tutorial);
        driver->stepSeconds(1.1f);
        EXPECT_FALSE(hud().isClockRunning());
        driver->stepSeconds(0.2f);
        EXPECT_EQ(hud().isClockRunning(), c.clockAfterBanner);
        EXPECT_EQ(driver->findByTag(kStartBanner), nullptr);
        if (c.tutorial) {
            // The back key pages through the tutorial and closes it after its fourth page.
            for (int page = 0; page < 4; ++page) driver->pressBack();
            EXPECT_EQ(driver->findByTag(kTutorial), nullptr);
            EXPECT_TRUE(hud().isClockRunning());
        }
    }
}

TEST_F(RoundTest, AResultFromTheHostBeforeTheFirstTouchLaysTheMinesFirst) {
    struct Case {
        const char* result;
        bool win;
        int message;
        const char* mineFace;
    };
    const Case cases[] = {
        {"opponent gave up", true, host_out::kWin, "block_flag.png"},
        {"opponent cleared", false, host_out::kLose, "block_mine001.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        GameScene& shown = online(3);
        link.clear();
        GameManager::getInstance()->setWin(c.win);
        GameManager::getInstance()->setGameFinish(true);
        driver->step();

        EXPECT_FALSE(GameManager::getInstance()->isGameFinish());
        EXPECT_FALSE(shown.isTouchEnabled());
        EXPECT_EQ(link.numbers(), std::vector<int>{c.message});
        ASSERT_TRUE(shown.isMinesPlaced());
        EXPECT_FALSE(shown.getCell(0, 0)->isMine());
        int mines = 0;
        for (const MineCell& cell : shown.cells()) {
            if (!cell.isMine()) continue;
            ++mines;
            EXPECT_EQ(frameOf(cell), c.mineFace);
        }
        EXPECT_EQ(mines, shown.getMineCount());
    }
}

TEST_F(RoundTest, AnEndRequestedTwiceRevealsTwiceButAnimatesAndOpensTheResultOnce) {
    GameScene& first = online(3);
    link.clear();
    first.setLoseGame();
    driver->stepSeconds(0.5f);
    GameManager::getInstance()->setWin(false);
    GameManager::getInstance()->setGameFinish(true);
    driver->step();
    EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kLose), 2);

    // The result is due 1.4 s after the first end, not after the second.
    driver->stepSeconds(0.85f);
    EXPECT_EQ(resultPopup(), nullptr);
    driver->stepSeconds(0.1f);
    EXPECT_NE(resultPopup(), nullptr);
    EXPECT_EQ(board(), &first);
}

// The clock stops when the finger that ends the round lifts: the stored time is that moment's,
// and the clock shows it through the end animation, a pause menu opened then included.
TEST_F(RoundTest, TheTimeOfARoundIsTheTimeOfItsLastTouch) {
    struct Case {
        const char* round;
        bool timeAttack;
    };
    for (const Case& c : {Case{"stage loss", false}, Case{"time attack clear", true}}) {
        SCOPED_TRACE(c.round);
        GameScene& shown = c.timeAttack ? timeAttack(10) : stage(4);
        // One mine in the corner: a dig far from it clears the board, a dig on it loses.
        std::vector<bool> mines(shown.cells().size(), false);
        mines.front() = true;
        ASSERT_TRUE(shown.rules().loadMineLayout(mines));
        const int column = c.timeAttack ? shown.getColumns() - 1 : 0;
        const int row = c.timeAttack ? shown.getRows() - 1 : 0;
        // Just before a whole second, so that a clock still running would show the next one.
        while (hud().getPlayTime() < 2.85f) driver->step();
        driver->touchDown(0, onScreen(column, row));
        driver->step();
        const float atTouch = hud().getPlayTime();
        driver->touchUp(0, onScreen(column, row));
        EXPECT_EQ(GameManager::getInstance()->isWin(), c.timeAttack);

        driver->stepSeconds(0.5f);
        driver->pressBack();  // the pause menu stops and restarts the clock as it comes and goes
        driver->stepSeconds(0.2f);
        driver->pressBack();
        driver->stepSeconds(0.5f);
        EXPECT_FLOAT_EQ(hud().getPlayTime(), atTouch);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:02");

        driver->stepSeconds(0.3f);  // the result is due 1.4 s after the touch
        EXPECT_NE(resultPopup(), nullptr);
        EXPECT_FLOAT_EQ(PlayerInfo::getInstance()->getClearTime(), atTouch);
    }
}

TEST_F(RoundTest, TheEndZoomsTowardTheLastTappedCellAndTheResultRecordsTheOutcome) {
    struct Case {
        const char* end;
        bool win;
    };
    const Case cases[] = {{"loss", false}, {"win", true}};
    // Stage 4 is open: the one after the stages cleared.
    PlayerInfo::getInstance()->setClearLevel(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        GameScene& ended = stage(4);
        const int clearedBefore = PlayerInfo::getInstance()->getClearLevel();
        MineCell* last = findCell([&](const MineCell& cell) { return cell.isMine() != c.win; });
        ASSERT_NE(last, nullptr);
        if (c.win) {
            for (MineCell& cell : ended.cells()) {
                if (!cell.isMine() && &cell != last) cell.state = CellState::Opened;
            }
        }
        const int col = columnOf(*last);
        const int row = rowOf(*last);
        driver->tap(onScreen(col, row));
        EXPECT_EQ(GameManager::getInstance()->isWin(), c.win);

        // Mid-way the board is zoomed by 1.5 with the tapped cell near the middle.
        driver->stepSeconds(0.25f);
        EXPECT_FLOAT_EQ(ended.getScale(), 1.5f);
        const engine::Vec2 at = onScreen(col, row);
        EXPECT_LT(std::hypot(at.x - 240, at.y - 369), 30.f) << at.x << "," << at.y;

        link.clear();
        driver->stepSeconds(1.2f);
        EXPECT_NE(resultPopup(), nullptr);
        EXPECT_EQ(board(), &ended);
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 4);
        // The outcome is kept: a clear raises the cleared stage, and the cloud copy follows (after
        // a loss, once the game-over banner has made way for the continue offer).
        EXPECT_EQ(PlayerInfo::getInstance()->getClearLevel(), c.win ? 4 : clearedBefore);
        if (!c.win) driver->stepSeconds(1.6f);
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kCloudSave), 1);
    }
}

// After a continue the mine that ended the round stays flagged (and counted), so touching it
// again by mistake cannot end the round a second time.
TEST_F(RoundTest, AContinueClosesTheLossAgainFlagsTheHitMineAndRecountsTheCounter) {
    GameScene& lost = stage(4);
    const int mineCount = lost.getMineCount();
    ASSERT_GE(mineCount, 2);
    MineCell* flaggedMine = findCell([](const MineCell& cell) { return cell.isMine(); });
    MineCell* hitMine =
        findCell([&](const MineCell& cell) { return cell.isMine() && &cell != flaggedMine; });
    MineCell* wrongFlag = findCell([](const MineCell& cell) { return !cell.isMine(); });
    lost.rules().checkFlag(columnOf(*flaggedMine), rowOf(*flaggedMine));
    lost.rules().checkFlag(columnOf(*wrongFlag), rowOf(*wrongFlag));
    driver->tap(onScreen(columnOf(*hitMine), rowOf(*hitMine)));
    EXPECT_EQ(frameOf(*wrongFlag), "block_mine002.png");
    EXPECT_EQ(frameOf(*hitMine), "block_mine000.png");
    EXPECT_EQ(hud().getMyMineCount(), mineCount - 2);

    lost.setContinue();
    driver->step();
    EXPECT_TRUE(lost.isTouchEnabled());
    EXPECT_EQ(wrongFlag->state, CellState::Closed);
    EXPECT_EQ(frameOf(*wrongFlag), "block000.png");
    EXPECT_EQ(hitMine->state, CellState::Flagged);
    EXPECT_EQ(frameOf(*hitMine), "block_flag3.png");
    EXPECT_EQ(frameOf(*flaggedMine), "block_flag.png");
    for (const MineCell& cell : lost.cells()) {
        if (cell.isMine() && &cell != flaggedMine && &cell != hitMine) {
            EXPECT_EQ(cell.state, CellState::Closed);
        }
    }
    // The flag that still stands and the hit mine are counted.
    EXPECT_EQ(lost.getMinesLeft(), mineCount - 2);
    EXPECT_EQ(hud().getMyMineCount(), mineCount - 2);

    // Play goes on on this board: no hand-over is left pending, and a dig on the flagged hit
    // mine does nothing.
    driver->stepSeconds(1.5f);
    ASSERT_EQ(board(), &lost);
    driver->tap(onScreen(columnOf(*hitMine), rowOf(*hitMine)));
    driver->step();
    EXPECT_EQ(hitMine->state, CellState::Flagged);
    EXPECT_TRUE(lost.isTouchEnabled());
    // The player may still take the flag off.
    hud().setFlag();
    driver->step();
    driver->tap(onScreen(columnOf(*hitMine), rowOf(*hitMine)));
    EXPECT_EQ(hitMine->state, CellState::Closed);
    EXPECT_EQ(frameOf(*hitMine), "block_flag4.png");
    EXPECT_EQ(hud().getMyMineCount(), mineCount - 1);
}

}  // namespace
