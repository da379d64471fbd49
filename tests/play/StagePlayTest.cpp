// Stages played to their end: cleared by logic from the largest blank region in each band, and
// lost on a mine, each followed by the round the result popup's next or retry opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/SoundManager.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::countFaces;
using playtest::effect;
using playtest::kHintButton;
using playtest::kStartBanner;
using playtest::PlayLog;
using playtest::PlayTest;

// Asks about a list already handed over by takeEffects, because taking empties what was recorded;
// one taken list can so answer for several sounds.
bool played(const std::vector<int>& effects, SOUND_LIST sound) {
    return std::ranges::count(effects, effect(sound)) > 0;
}

// The end zoom is at its widest between 0.2 and 0.4 s after the last touch.
constexpr float kEndZoomHeld = 0.25f;
constexpr float kEndZoom = 1.5f;

// Each pass starts its own stage, plays it to a win and steps through the end animation to the
// result popup. The round opened from the popup is only looked at, since the next pass replaces it
// with startStage.
TEST_F(PlayTest, StagesOfEveryBandAreClearedByLogicAndTheNextStageFollows) {
    struct Case {
        int stage;
        int columns;
        int rows;
        // The current level once the popup's button has been used: the stage after this one,
        // except for 1000, which is retried and so stays 1000.
        int next;
    };
    const Case cases[] = {{4, 6, 8, 5},       {40, 10, 13, 41},   {200, 16, 21, 201},
                          {420, 20, 26, 421}, {750, 40, 52, 751}, {1000, 40, 52, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        startStage(c.stage);
        waitForPlay();
        ASSERT_EQ(board().getColumns(), c.columns);
        ASSERT_EQ(board().getRows(), c.rows);
        // The expected mines come from the stage number and size, so the board is compared with a
        // layout worked out beside it. The size checks above must hold first, or cell indexes
        // would mean different places in the two.
        const solver::Layout layout = stageLayout(c.stage, {c.columns, c.rows});
        EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(layout.mineCount()));
        const auto regions = solver::blankRegions(layout);
        ASSERT_FALSE(regions.empty());
        // Sounds and host messages from starting the round are dropped here. The checks below then
        // speak of this round's play only, and the single kScreenShown counted at the end of the
        // pass is that of the following round.
        takeEffects();
        link.clear();

        // This tap goes past the log, so the digs and chords counted below are moves that logic
        // found after the opening.
        tapCell(regions.front().front());
        PlayLog log = playByLogic();
        EXPECT_FALSE(log.stuck);
        EXPECT_GT(log.flags, 0);
        EXPECT_GT(log.digs + log.chords, 0);

        // Cleared: every safe cell shows its number, every mine a flag, the counter 0.
        EXPECT_TRUE(GameManager::getInstance()->isWin());
        EXPECT_FALSE(board().isTouchEnabled());
        const solver::View seen = visibleBoard();
        const std::vector<std::int8_t> numbers = layout.numbers();
        for (int k = 0; k < layout.size().cells(); ++k) {
            const auto i = static_cast<size_t>(k);
            const std::int8_t expected = layout.isMine(k) ? solver::kKnownMine : numbers[i];
            ASSERT_EQ(seen.cells[i], expected) << "cell " << k;
        }
        EXPECT_EQ(countFaces(board(), "block_flag.png"), layout.mineCount());
        EXPECT_EQ(hud().getMyMineLabel()->getString(), "0");

        // Taken once and kept, as a second take would no longer hold the sounds of the play.
        const std::vector<int> effects = takeEffects();
        EXPECT_TRUE(played(effects, SOUND_LIST::COMMAND));
        EXPECT_TRUE(played(effects, SOUND_LIST::FLAG));
        // The sound and the log must agree both ways: heard if logic chorded at least once, silent
        // if it never did.
        EXPECT_EQ(played(effects, SOUND_LIST::NO_LOCK), log.chords > 0);
        EXPECT_FALSE(played(effects, SOUND_LIST::NO_UNLOCK));
        EXPECT_FALSE(played(effects, SOUND_LIST::ME_BOOM));
        // Offline nobody is told of the win.
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kWin), 0);

        // Kept as an address to compare with the next round's board; it is not read through once
        // the round has been replaced.
        const GameScene* cleared = &board();
        driver->stepSeconds(kEndZoomHeld);
        EXPECT_FLOAT_EQ(board().getScale(), kEndZoom);
        shot("stage_" + std::to_string(c.stage) + "_cleared");
        // Read while this round's hud is still up; the popup's button brings a new hud whose timer
        // shows 00:00.
        const float playTime = hud().getPlayTime();
        EXPECT_GT(playTime, 0.f);

        // The zoom check has already used 0.25 s of the delay, so only the remainder is stepped
        // and the popup is looked for at kResultDelay in total.
        driver->stepSeconds(GameScene::kResultDelay - kEndZoomHeld);
        ASSERT_NE(result(), nullptr);
        if (c.stage == PlayerInfo::kMaxLevel) {
            // The last stage has no next one; retry plays it again.
            EXPECT_EQ(result()->getButton(GameOverPopup::kButtonNext), nullptr);
            retryFromResult();
        } else {
            nextFromResult();
        }
        ASSERT_TRUE(inRound());
        ASSERT_NE(&board(), cleared);
        EXPECT_GE(PlayerInfo::getInstance()->getClearTime(), playTime);
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.next);
        EXPECT_NE(driver->findByTag(kStartBanner), nullptr);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:00");
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kScreenShown), 1);
        // Counted against the new board's own size, because the next stage may lie in a larger
        // band than c.columns and c.rows describe.
        EXPECT_EQ(countFaces(board(), "block000.png"), board().getColumns() * board().getRows());
    }
}

// Only the first stage is started directly; each later round is the one the previous popup opened.
// The table must therefore follow the buttons: a win leads to the next stage, a loss to the same
// one again.
TEST_F(PlayTest, ASessionOfStagesGoesOnThroughWinsAndALossAcrossABandEdge) {
    // Stage 15 is lost once on purpose and then cleared; 14 to 15 crosses into a larger band.
    struct Round {
        int stage;
        bool lose;
    };
    const Round rounds[] = {{13, false}, {14, false}, {15, true}, {15, false}, {16, false}};
    startStage(rounds[0].stage);
    for (const Round& round : rounds) {
        SCOPED_TRACE("stage " + std::to_string(round.stage) + (round.lose ? " lost" : " won"));
        ASSERT_TRUE(inRound());
        ASSERT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), round.stage);
        waitForPlay();
        ASSERT_TRUE(hud().isClockRunning());
        const solver::Size size{board().getColumns(), board().getRows()};
        const solver::Layout layout = stageLayout(round.stage, size);
        tapCell(solver::blankRegions(layout).front().front());
        if (round.lose) {
            // Takes the lowest mine index, which relies on the layout holding a mine. Opening a
            // blank region uncovers only safe cells, so this mine is still closed when tapped.
            int mine = 0;
            while (!layout.isMine(mine)) ++mine;
            tapCell(mine);
            EXPECT_FALSE(GameManager::getInstance()->isWin());
        } else {
            EXPECT_FALSE(playByLogic().stuck);
            EXPECT_TRUE(GameManager::getInstance()->isWin());
        }
        EXPECT_FALSE(board().isTouchEnabled());
        if (round.lose) {
            retryFromResult();
        } else {
            nextFromResult();
        }
    }
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 17);
}

// An opened 1 with a closed mine and a closed safe cell among its neighbours, or -1.
int numberBesideAMineAndASafeCell(const solver::View& seen, const solver::Layout& layout) {
    const solver::Neighbours around(seen.size);
    for (int k = 0; k < seen.size.cells(); ++k) {
        // Only a 1 will do: a single flag beside it already matches its number, so one wrong flag
        // is enough to make a chord go ahead.
        if (seen.cells[static_cast<size_t>(k)] != 1) continue;
        bool mine = false;
        bool safe = false;
        for (const int* it = around.begin(k); it != around.end(k); ++it) {
            const int n = *it;
            // Opened neighbours are no use to the caller, which needs one cell it can still flag
            // and one it can still dig.
            if (seen.cells[static_cast<size_t>(n)] != solver::kClosed) continue;
            (layout.isMine(n) ? mine : safe) = true;
        }
        if (mine && safe) return k;
    }
    return -1;
}

TEST_F(PlayTest, ALostStageRevealsTheMinesAndRetryStartsTheSameStageAgain) {
    // Both ways of losing start from the same wrong flag beside the same number, so the revealed
    // faces can be checked alike for either.
    enum class Loss { DigAMine, ChordOverAWrongFlag };
    struct Case {
        const char* name;
        Loss loss;
    };
    const Case cases[] = {{"dig a mine", Loss::DigAMine},
                          {"chord over a wrong flag", Loss::ChordOverAWrongFlag}};
    constexpr int kStage = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startStage(kStage);
        waitForPlay();
        const solver::Size size{board().getColumns(), board().getRows()};
        const solver::Layout layout = stageLayout(kStage, size);
        tapCell(solver::blankRegions(layout).front().front());
        const solver::View seen = visibleBoard();
        const int number = numberBesideAMineAndASafeCell(seen, layout);
        ASSERT_GE(number, 0);
        const solver::Neighbours around(size);
        // The result is dereferenced without a check against the end, which holds because the
        // number was chosen for having a closed neighbour of both kinds. It reads the view taken
        // before the flag was set.
        const auto closedBeside = [&](bool mine) {
            return *std::ranges::find_if(around.begin(number), around.end(number), [&](int n) {
                return seen.cells[static_cast<size_t>(n)] == solver::kClosed &&
                       layout.isMine(n) == mine;
            });
        };
        const int mine = closedBeside(true);
        const int wrongFlag = closedBeside(false);

        PlayLog log;
        useTool(Tool::Flag, log);
        tapCell(wrongFlag);
        EXPECT_EQ(countFaces(board(), "block_flag.png"), 1);
        takeEffects();
        if (c.loss == Loss::DigAMine) {
            useTool(Tool::Dig, log);
            tapCell(mine);
        } else {
            // The chord works in flag mode too.
            tapCell(number);
        }

        EXPECT_TRUE(played(takeEffects(), SOUND_LIST::ME_BOOM));
        EXPECT_FALSE(GameManager::getInstance()->isWin());
        EXPECT_TRUE(GameManager::getInstance()->isMyDie());
        EXPECT_FALSE(board().isTouchEnabled());
        // Cell indexes run down the columns: with 13 rows, index 27 is column 2, row 1.
        const auto at = [&](int k) {
            const MineCell& cell = *board().getCell(k / size.rows, k % size.rows);
            return board().getView().spriteOf(cell)->getSpriteFrameName();
        };
        EXPECT_EQ(at(mine), "block_mine000.png");
        EXPECT_EQ(at(wrongFlag), "block_mine002.png");
        // One mine shows the face of the mine that was hit, and the only flag stood on a safe
        // cell, so every other mine must show the plain revealed face.
        EXPECT_EQ(countFaces(board(), "block_mine001.png"), layout.mineCount() - 1);
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kLose), 0);

        // Touches during the end do nothing, and the hint button spends no item there.
        const solver::View lost = visibleBoard();
        tapCell(solver::blankRegions(layout).back().front());
        EXPECT_EQ(visibleBoard().cells, lost.cells);
        const int hints = PlayerInfo::getInstance()->getHintItem();
        driver->tap(kHintButton);
        EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), hints);
        driver->stepSeconds(0.5f);
        shot(std::string("stage_lost_") + (c.loss == Loss::DigAMine ? "dig" : "chord"));

        const GameScene* ended = &board();
        // Half a second was already stepped for the picture, so this completes kResultDelay.
        driver->stepSeconds(GameScene::kResultDelay - 0.5f);
        retryFromResult();
        ASSERT_TRUE(inRound());
        ASSERT_NE(&board(), ended);
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kStage);
        EXPECT_NE(driver->findByTag(kStartBanner), nullptr);
        EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(layout.mineCount()));
        // The chord case ended in flag mode, so this shows that the tool does not carry over into
        // the retried round.
        EXPECT_EQ(hud().getToolMode(), Tool::Dig);
        // The same stage has the same size, so all 130 cells of the 10 by 13 board must be closed,
        // with no flag or revealed mine left from the lost round.
        EXPECT_EQ(countFaces(board(), "block000.png"), size.cells());
    }
}

}  // namespace
