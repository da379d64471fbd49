// Board rules: dig and flood fill, chords, flags, hints, the clear test, the online penalty and
// the per-frame checks, on small boards with laid mines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "tests/board/BoardTest.h"

namespace {

using Cell = std::pair<int, int>;  // (column, row)
using Picture = std::vector<std::string>;

// 6 x 8: a wall of mines across row 4 parts the board into two blank regions.
const Picture WALL = {
    "......", "......", "......", "******", "......", "......", "......", "......",
};
// 6 x 8: (1, 0) is a 2 between the mines at (0, 1) and (2, 1).
const Picture TWO_MINES = {
    "......", "......", "......", "......", "......", "......", "*.*...", "......",
};
// 6 x 8: one mine in the top-left corner.
const Picture CORNER_MINE = {
    "*.....", "......", "......", "......", "......", "......", "......", "......",
};

int count(const GameScene& board, CellState state) {
    int n = 0;
    for (int c = 0; c < board.getColumns(); ++c)
        for (int r = 0; r < board.getRows(); ++r) n += board.getCell(c, r)->state == state;
    return n;
}

CellState stateOf(const GameScene& board, Cell cell) {
    return board.getCell(cell.first, cell.second)->state;
}

const char* faceOf(const GameScene& board, Cell cell) {
    return board.getCellFrameName(board.getCell(cell.first, cell.second));
}

bool sent(const RecordingHostLink& link, int msg) {
    const std::vector<int> numbers = link.numbers();
    return std::find(numbers.begin(), numbers.end(), msg) != numbers.end();
}

// Opens every safe cell except `except` without running the clear test.
void openAllSafeCellsBut(GameScene& board, Cell except) {
    for (int c = 0; c < board.getColumns(); ++c)
        for (int r = 0; r < board.getRows(); ++r)
            if (Cell{c, r} != except && !board.getCell(c, r)->isMine()) board.openCell(c, r);
}

using BoardRulesTest = BoardTest;

TEST_F(BoardRulesTest, DigOpensTheBlankRegionUpToNumbersFlagsAndHintedMines) {
    auto board = stageBoard(4);
    board->layMines(WALL);
    hud().setFlag();
    board->touchCell(3, 1);  // a flag inside the lower region
    hud().armHint();
    board->touchCell(2, 4);  // a hinted mine in the wall
    hud().setDig();
    clearEffects();

    board->touchCell(0, 0);

    EXPECT_EQ(effects(), std::vector<int>{8});
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 4; ++r) {
            const CellState expected =
                Cell{c, r} == Cell{3, 1} ? CellState::Flagged : CellState::Opened;
            EXPECT_EQ(stateOf(*board, {c, r}), expected) << c << "," << r;
        }
        for (int r = 5; r < 8; ++r) EXPECT_EQ(stateOf(*board, {c, r}), CellState::Closed);
    }
    EXPECT_EQ(stateOf(*board, {2, 4}), CellState::HintedMine);
    EXPECT_EQ(count(*board, CellState::Closed), 5 + 18);
    EXPECT_STREQ(faceOf(*board, {0, 3}), "block_num2.png");
    EXPECT_STREQ(faceOf(*board, {1, 3}), "block_num3.png");
    EXPECT_STREQ(faceOf(*board, {0, 0}), "block001.png");
}

TEST_F(BoardRulesTest, DiggingAFlagOnlyPlaysTheCommandSound) {
    auto board = stageBoard(4);
    board->layMines(WALL);
    board->checkFlag(0, 0);
    clearEffects();
    board->touchCell(0, 0);
    EXPECT_EQ(effects(), std::vector<int>{8});
    EXPECT_EQ(stateOf(*board, {0, 0}), CellState::Flagged);
    EXPECT_EQ(count(*board, CellState::Opened), 0);
}

// The largest region is the whole 60 x 78 board: one dig opens all 4680 cells.
TEST_F(BoardRulesTest, OneDigOpensTheWholeBlankLargestBoard) {
    auto board = timeAttackBoard(13);
    board->layMines(Picture(78, std::string(60, '.')));
    board->touchCell(0, 0);
    EXPECT_EQ(count(*board, CellState::Opened), 4680);
    EXPECT_TRUE(GameManager::getInstance()->isWin());
}

TEST_F(BoardRulesTest, ChordOpensWhenTheMarksMatchTheNumber) {
    struct Case {
        const char* name;
        std::vector<Cell> flags;
        std::vector<Cell> hints;
        std::vector<Cell> opened;
        std::vector<int> effects;
        std::vector<std::pair<Cell, CellState>> after;
        bool lost;
    };
    const Case cases[] = {
        {"a flag and a hinted mine make the 2",
         {{0, 1}},
         {{2, 1}},
         {},
         {6},
         {{{0, 0}, CellState::Opened}, {{2, 0}, CellState::Opened}, {{1, 1}, CellState::Opened}},
         false},
        {"one flag is not enough",
         {{0, 1}},
         {},
         {},
         {5},
         {{{0, 0}, CellState::Closed}, {{2, 0}, CellState::Closed}, {{1, 1}, CellState::Closed}},
         false},
        {"nothing closed around: no sound",
         {{0, 1}, {2, 1}},
         {},
         {{0, 0}, {2, 0}, {1, 1}},
         {},
         {{{0, 1}, CellState::Flagged}, {{2, 1}, CellState::Flagged}},
         false},
        {"a wrong flag opens the mine",
         {{0, 1}, {0, 0}},
         {},
         {},
         {6, 11},
         {{{2, 1}, CellState::Exploded},
          {{0, 0}, CellState::WrongFlag},
          {{2, 0}, CellState::Opened},
          {{1, 1}, CellState::Opened}},
         true},
    };
    for (const Case& c : cases) {
        auto board = stageBoard(4);
        board->layMines(TWO_MINES);
        board->openCell(1, 0);
        for (const Cell& f : c.flags) board->checkFlag(f.first, f.second);
        for (const Cell& h : c.hints) board->item_hint(h.first, h.second);
        for (const Cell& o : c.opened) board->openCell(o.first, o.second);
        board->clickEffect(true, board->getCell(1, 0));
        clearEffects();

        board->touchCell(1, 0);

        EXPECT_EQ(effects(), c.effects) << c.name;
        for (const auto& [cell, state] : c.after) EXPECT_EQ(stateOf(*board, cell), state) << c.name;
        // A refused chord takes the pressed look off the neighbours again.
        EXPECT_STRNE(faceOf(*board, {0, 0}), "block001.png") << c.name;
        EXPECT_EQ(GameManager::getInstance()->isMyDie(), c.lost) << c.name;
        EXPECT_EQ(board->isTouchEnabled(), !c.lost) << c.name;
        EXPECT_FALSE(GameManager::getInstance()->isWin()) << c.name;
    }
}

TEST_F(BoardRulesTest, OnlineChordOnAWrongFlagCostsALifeAndClosesTheBoard) {
    auto board = onlineBoard(1);
    board->layMines(TWO_MINES);
    board->openCell(1, 0);
    hud().setFlag();
    board->touchCell(0, 1);
    board->touchCell(0, 0);  // wrong
    link.clear();
    clearEffects();

    board->touchCell(1, 0);  // the chord works in flag mode too

    EXPECT_EQ(board->getMyLives(), 2);
    EXPECT_EQ(hud().getMyLives(), 2);
    EXPECT_EQ(GameManager::getInstance()->getMyLife(), 2);
    EXPECT_EQ(hud().getToolMode(), GameUILayer::kToolDig);
    EXPECT_EQ(effects(), (std::vector<int>{6, 11, 8}));
    // Closed by the hit, then the neighbours after the mine in the chord's order open afresh.
    EXPECT_EQ(stateOf(*board, {1, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {1, 0}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {0, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {2, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {0, 0}), CellState::Opened);
    EXPECT_EQ(stateOf(*board, {2, 0}), CellState::Opened);
    EXPECT_STREQ(faceOf(*board, {1, 1}), "block000.png");
    EXPECT_EQ(board->getMinesLeft(), 2);
    EXPECT_EQ(counterMessages(), (std::vector<std::pair<int, int>>{{2, 2}, {2, 2}}));
    EXPECT_TRUE(board->isTouchEnabled());
    EXPECT_FALSE(GameManager::getInstance()->isMyDie());
}

TEST_F(BoardRulesTest, ThirdOnlineMineHitLosesTheGame) {
    struct Hit {
        int livesLeft;
        bool over;
    };
    auto board = onlineBoard(1);
    board->layMines(CORNER_MINE);
    for (const Hit& hit : {Hit{2, false}, Hit{1, false}, Hit{0, true}}) {
        link.clear();
        board->touchCell(0, 7);
        EXPECT_EQ(board->getMyLives(), hit.livesLeft);
        EXPECT_EQ(hud().getMyLives(), hit.livesLeft);
        EXPECT_EQ(counterMessages(), (std::vector<std::pair<int, int>>{{1, hit.livesLeft}}));
        EXPECT_EQ(sent(link, host_out::kLose), hit.over);
        EXPECT_EQ(board->isTouchEnabled(), !hit.over);
        EXPECT_EQ(GameManager::getInstance()->isMyDie(), hit.over);
        EXPECT_EQ(stateOf(*board, {0, 7}), hit.over ? CellState::Exploded : CellState::Closed);
    }
    EXPECT_STREQ(faceOf(*board, {0, 7}), "block_mine000.png");
    EXPECT_EQ(GameManager::getInstance()->getEnemyMineCount(), 0);
    EXPECT_EQ(hud().getEnemyMineCount(), 0);
}

// On the last life the hit closes the board; the rest of that chord must not reopen it, which
// here would flood every safe cell open and report the lost game as won as well.
TEST_F(BoardRulesTest, ChordThatLosesTheLastLifeIsNeverAlsoAWin) {
    auto board = onlineBoard(1);
    board->layMines(CORNER_MINE);
    board->touchCell(0, 7);
    board->touchCell(0, 7);
    board->touchCell(1, 6);  // a 1 next to the mine
    hud().setFlag();
    board->touchCell(2, 5);  // wrong flag, last in the chord's order
    hud().setDig();
    link.clear();

    board->touchCell(1, 6);

    EXPECT_FALSE(GameManager::getInstance()->isWin());
    EXPECT_TRUE(GameManager::getInstance()->isMyDie());
    EXPECT_TRUE(sent(link, host_out::kLose));
    EXPECT_FALSE(sent(link, host_out::kWin));
    EXPECT_EQ(board->getMyLives(), 0);
    for (const auto& [counter, lives] : counterMessages()) EXPECT_GE(lives, 0);
    EXPECT_EQ(stateOf(*board, {0, 7}), CellState::Exploded);
}

TEST_F(BoardRulesTest, FlagsMoveTheCounterPastZero) {
    auto board = stageBoard(4);
    board->layMines(TWO_MINES);
    hud().setFlag();
    clearEffects();
    for (int c = 0; c < 5; ++c) {
        board->touchCell(c, 7);
        board->touchCell(c, 6);
    }
    EXPECT_EQ(board->getMinesLeft(), -8);
    EXPECT_EQ(hud().getMyMineCount(), -8);
    EXPECT_EQ(GameManager::getInstance()->getLeftMine(), -8);
    board->touchCell(0, 7);  // unflag
    EXPECT_EQ(board->getMinesLeft(), -7);
    EXPECT_EQ(stateOf(*board, {0, 7}), CellState::Closed);
    EXPECT_EQ(effects(), std::vector<int>(11, 9));
    EXPECT_TRUE(counterMessages().empty());  // only online games report the counter
}

TEST_F(BoardRulesTest, OnlineCounterChangesAreSentWithTheLives) {
    auto board = onlineBoard(1);
    board->layMines(TWO_MINES);
    hud().setFlag();
    board->touchCell(5, 5);
    board->touchCell(4, 4);
    board->touchCell(5, 5);
    board->openCell(3, 3);
    board->touchCell(3, 3);  // an opened cell in flag mode: nothing changes, still reported
    hud().armHint();
    board->touchCell(0, 1);  // a mine found by a hint
    EXPECT_EQ(counterMessages(),
              (std::vector<std::pair<int, int>>{{1, 3}, {0, 3}, {1, 3}, {1, 3}, {0, 3}}));
}

TEST_F(BoardRulesTest, HintFindsAMineOpensASafeCellOrWaits) {
    struct Case {
        const char* name;
        Cell target;
        CellState after;
        int minesLeft;
        int toolMode;
        uint8_t buttonOpacity;
    };
    const Case cases[] = {
        {"closed mine", {2, 1}, CellState::HintedMine, 1, GameUILayer::kToolFlag, 255},
        {"closed blank", {5, 7}, CellState::Opened, 2, GameUILayer::kToolFlag, 255},
        {"opened cell", {1, 0}, CellState::Opened, 2, GameUILayer::kToolHint, 100},
    };
    for (const Case& c : cases) {
        auto board = stageBoard(4);
        board->layMines(TWO_MINES);
        board->openCell(1, 0);
        hud().setFlag();
        hud().armHint();
        clearEffects();

        board->touchCell(c.target.first, c.target.second);

        EXPECT_EQ(stateOf(*board, c.target), c.after) << c.name;
        EXPECT_EQ(board->getMinesLeft(), c.minesLeft) << c.name;
        EXPECT_EQ(hud().getMyMineCount(), c.minesLeft) << c.name;
        EXPECT_EQ(hud().getToolMode(), c.toolMode) << c.name;
        EXPECT_EQ(hud().getDigButtonOpacity(), c.buttonOpacity) << c.name;
        EXPECT_EQ(hud().getHintButtonOpacity(), c.buttonOpacity) << c.name;
        EXPECT_TRUE(effects().empty()) << c.name;  // a hint digs without the command sound
        hud().returnFromHint();
    }
    auto board = stageBoard(4);
    board->layMines(TWO_MINES);
    hud().armHint();
    board->touchCell(5, 7);
    // The region and its numbers; (0, 0), (1, 0), (2, 0) and (1, 1) border no blank.
    EXPECT_EQ(count(*board, CellState::Opened), 48 - 2 - 4);
    EXPECT_STREQ(faceOf(*board, {2, 1}), "block000.png");
}

TEST_F(BoardRulesTest, OpeningTheLastSafeCellWinsButFlagsNeverDo) {
    struct Case {
        const char* name;
        bool online;
        int tool;                 // the HUD mode of the final touch
        std::vector<Cell> flags;  // set before the final touch
        Cell touch;
        bool won;
    };
    const Case cases[] = {
        {"dig", false, GameUILayer::kToolDig, {}, {1, 0}, true},
        {"dig online", true, GameUILayer::kToolDig, {}, {1, 0}, true},
        {"chord", false, GameUILayer::kToolDig, {{0, 1}, {2, 1}}, {1, 1}, true},
        {"hint", false, GameUILayer::kToolHint, {}, {1, 0}, true},
        {"flags", false, GameUILayer::kToolFlag, {{0, 1}}, {2, 1}, false},
        {"flag on the last safe cell", false, GameUILayer::kToolFlag, {}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        auto board = c.online ? onlineBoard(1) : stageBoard(4);
        board->layMines(TWO_MINES);
        openAllSafeCellsBut(*board, {1, 0});
        for (const Cell& f : c.flags) board->checkFlag(f.first, f.second);
        if (c.tool == GameUILayer::kToolFlag) hud().setFlag();
        if (c.tool == GameUILayer::kToolHint) hud().armHint();
        link.clear();

        board->touchCell(c.touch.first, c.touch.second);

        EXPECT_EQ(GameManager::getInstance()->isWin(), c.won) << c.name;
        EXPECT_EQ(board->isTouchEnabled(), !c.won) << c.name;
        EXPECT_EQ(sent(link, host_out::kWin), c.won && c.online) << c.name;
        if (c.won) {
            EXPECT_EQ(hud().getMyMineCount(), 0) << c.name;
            EXPECT_STREQ(faceOf(*board, {2, 1}), "block_flag.png") << c.name;
            EXPECT_EQ(stateOf(*board, {1, 0}), CellState::Opened) << c.name;
        }
        hud().returnFromHint();
        hud().setDig();
    }
}

TEST_F(BoardRulesTest, ResultFromTheHostBeforeAnyTouchPlacesTheMinesThenReveals) {
    auto board = onlineBoard(3);
    GameManager::getInstance()->setWin(false);
    GameManager::getInstance()->setGameFinish(true);
    board->update(1.f / 60);
    EXPECT_TRUE(board->isMinesPlaced());
    EXPECT_FALSE(board->getCell(0, 0)->isMine());
    EXPECT_EQ(count(*board, CellState::MissedMine), 11);
    EXPECT_FALSE(GameManager::getInstance()->isGameFinish());
    EXPECT_TRUE(sent(link, host_out::kLose));
}

TEST_F(BoardRulesTest, EachFrameFollowsTheOpponentAndTheToolMode) {
    auto board = onlineBoard(1);
    board->layMines(TWO_MINES);
    board->checkFlag(5, 5);
    clearEffects();
    GameManager::getInstance()->setEnemyMineCount(7);
    GameManager::getInstance()->setEnemyLife(2);
    board->update(1.f / 60);
    board->update(1.f / 60);
    EXPECT_EQ(hud().getEnemyMineCount(), 7);
    EXPECT_EQ(hud().getEnemyLives(), 2);
    EXPECT_EQ(effects(), std::vector<int>{12});  // once per change, not per frame

    hud().setFlag();
    board->update(1.f / 60);
    EXPECT_EQ(board->getToolMode(), GameUILayer::kToolFlag);
    EXPECT_STREQ(faceOf(*board, {0, 0}), "block_flag2.png");
    EXPECT_STREQ(faceOf(*board, {5, 5}), "block_flag.png");
}

}  // namespace
