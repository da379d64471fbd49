// Board rules: dig and flood fill, chords, flags, hints, the clear test, the online penalty and
// the end of a round, on small boards with laid mines; what the rules want done outside the
// board is read from their effects.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/host/HostMessage.h"
#include "tests/board/BoardTest.h"

namespace {

using Kind = RoundEffect::Kind;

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

bool won(const GameScene& board) {
    return lastOf(board, Kind::RoundEnded) == 1;
}

// Opens every safe cell except `except` without running the clear test.
void openAllSafeCellsBut(GameScene& board, Cell except) {
    for (int c = 0; c < board.getColumns(); ++c)
        for (int r = 0; r < board.getRows(); ++r)
            if (Cell{c, r} != except && !board.getCell(c, r)->isMine())
                board.rules().openCell(c, r);
}

using BoardRulesTest = BoardTest;

TEST_F(BoardRulesTest, DigOpensTheBlankRegionUpToNumbersFlagsAndHintedMines) {
    auto board = stageBoard(4);
    layMines(*board, WALL);
    board->touchCell(3, 1, kFlag);  // a flag inside the lower region
    board->touchCell(2, 4, kHint);  // a hinted mine in the wall
    board->effects().clear();

    board->touchCell(0, 0, kDig);

    EXPECT_EQ(soundsOf(*board), std::vector<int>{8});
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
    layMines(*board, WALL);
    board->rules().checkFlag(0, 0);
    board->effects().clear();
    board->touchCell(0, 0, kDig);
    EXPECT_EQ(soundsOf(*board), std::vector<int>{8});
    EXPECT_EQ(stateOf(*board, {0, 0}), CellState::Flagged);
    EXPECT_EQ(count(*board, CellState::Opened), 0);
}

// The largest region is the whole 60 x 78 board: one dig opens all 4680 cells.
TEST_F(BoardRulesTest, OneDigOpensTheWholeBlankLargestBoard) {
    auto board = timeAttackBoard(13);
    layMines(*board, Picture(78, std::string(60, '.')));
    board->touchCell(0, 0, kDig);
    EXPECT_EQ(count(*board, CellState::Opened), 4680);
    EXPECT_TRUE(won(*board));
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
        layMines(*board, TWO_MINES);
        board->rules().openCell(1, 0);
        for (const Cell& f : c.flags) board->rules().checkFlag(f.first, f.second);
        for (const Cell& h : c.hints) board->rules().item_hint(h.first, h.second);
        for (const Cell& o : c.opened) board->rules().openCell(o.first, o.second);
        board->clickEffect(true, board->getCell(1, 0));
        board->effects().clear();

        board->touchCell(1, 0, kDig);

        EXPECT_EQ(soundsOf(*board), c.effects) << c.name;
        for (const auto& [cell, state] : c.after) EXPECT_EQ(stateOf(*board, cell), state) << c.name;
        EXPECT_EQ(countOf(*board, Kind::OwnMineHit), c.lost ? 1 : 0) << c.name;
        EXPECT_EQ(board->isTouchEnabled(), !c.lost) << c.name;
        EXPECT_EQ(lastOf(*board, Kind::RoundEnded), c.lost ? std::optional(0) : std::nullopt)
            << c.name;
        // A refused chord takes the pressed look off the neighbours again once handed on.
        board->applyEffects();
        EXPECT_STRNE(faceOf(*board, {0, 0}), "block001.png") << c.name;
    }
}

TEST_F(BoardRulesTest, OnlineChordOnAWrongFlagCostsALifeAndClosesTheBoard) {
    auto board = onlineBoard(1);
    layMines(*board, TWO_MINES);
    board->rules().openCell(1, 0);
    board->touchCell(0, 1, kFlag);
    board->touchCell(0, 0, kFlag);  // wrong
    board->effects().clear();

    board->touchCell(1, 0, kFlag);  // the chord works in flag mode too

    EXPECT_EQ(board->getMyLives(), 2);
    EXPECT_EQ(lastOf(*board, Kind::MyLifeLost), 2);
    EXPECT_EQ(countOf(*board, Kind::ToolToDig), 1);
    EXPECT_EQ(soundsOf(*board), (std::vector<int>{6, 11}));
    // Closed by the hit, then the neighbours after the mine in the chord's order open afresh.
    EXPECT_EQ(stateOf(*board, {1, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {1, 0}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {0, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {2, 1}), CellState::Closed);
    EXPECT_EQ(stateOf(*board, {0, 0}), CellState::Opened);
    EXPECT_EQ(stateOf(*board, {2, 0}), CellState::Opened);
    EXPECT_STREQ(faceOf(*board, {1, 1}), "block000.png");
    EXPECT_EQ(board->getMinesLeft(), 2);
    EXPECT_EQ(counterMessagesOf(*board), (std::vector<std::pair<int, int>>{{2, 2}, {2, 2}}));
    EXPECT_TRUE(board->isTouchEnabled());
    EXPECT_EQ(countOf(*board, Kind::OwnMineHit), 0);
    EXPECT_EQ(countOf(*board, Kind::RoundEnded), 0);
}

TEST_F(BoardRulesTest, ThirdOnlineMineHitLosesTheGame) {
    struct Hit {
        int livesLeft;
        bool over;
    };
    auto board = onlineBoard(1);
    layMines(*board, CORNER_MINE);
    for (const Hit& hit : {Hit{2, false}, Hit{1, false}, Hit{0, true}}) {
        board->effects().clear();
        board->touchCell(0, 7, kDig);
        EXPECT_EQ(board->getMyLives(), hit.livesLeft);
        EXPECT_EQ(lastOf(*board, Kind::MyLifeLost), hit.livesLeft);
        EXPECT_EQ(counterMessagesOf(*board),
                  (std::vector<std::pair<int, int>>{{1, hit.livesLeft}}));
        EXPECT_EQ(sentBy(*board, host_out::kLose), hit.over);
        EXPECT_EQ(board->isTouchEnabled(), !hit.over);
        EXPECT_EQ(countOf(*board, Kind::OwnMineHit), hit.over ? 1 : 0);
        EXPECT_EQ(stateOf(*board, {0, 7}), hit.over ? CellState::Exploded : CellState::Closed);
    }
    EXPECT_STREQ(faceOf(*board, {0, 7}), "block_mine000.png");
    // The opponent's counter on the HUD goes to 0 with the loss.
    EXPECT_EQ(lastOf(*board, Kind::EnemyMineCount), 0);
}

// On the last life the hit closes the board; the rest of that chord must not reopen it, which
// here would flood every safe cell open and report the lost game as won as well.
TEST_F(BoardRulesTest, ChordThatLosesTheLastLifeIsNeverAlsoAWin) {
    auto board = onlineBoard(1);
    layMines(*board, CORNER_MINE);
    board->touchCell(0, 7, kDig);
    board->touchCell(0, 7, kDig);
    board->touchCell(1, 6, kDig);   // a 1 next to the mine
    board->touchCell(2, 5, kFlag);  // wrong flag, last in the chord's order
    board->effects().clear();

    board->touchCell(1, 6, kDig);

    EXPECT_EQ(lastOf(*board, Kind::RoundEnded), 0);
    EXPECT_EQ(countOf(*board, Kind::RoundEnded), 1);
    EXPECT_EQ(countOf(*board, Kind::OwnMineHit), 1);
    EXPECT_TRUE(sentBy(*board, host_out::kLose));
    EXPECT_FALSE(sentBy(*board, host_out::kWin));
    EXPECT_EQ(board->getMyLives(), 0);
    for (const auto& [counter, lives] : counterMessagesOf(*board)) EXPECT_GE(lives, 0);
    EXPECT_EQ(stateOf(*board, {0, 7}), CellState::Exploded);
    // The last life closed the board; the chord's later neighbours are not opened on it.
    EXPECT_EQ(count(*board, CellState::Opened), 0);
    EXPECT_EQ(count(*board, CellState::Closed), 6 * 8 - 1);
}

TEST_F(BoardRulesTest, FlagsMoveTheCounterPastZero) {
    auto board = stageBoard(4);
    layMines(*board, TWO_MINES);
    board->effects().clear();
    for (int c = 0; c < 5; ++c) {
        board->touchCell(c, 7, kFlag);
        board->touchCell(c, 6, kFlag);
    }
    EXPECT_EQ(board->getMinesLeft(), -8);
    EXPECT_EQ(lastOf(*board, Kind::MyMineCount), -8);
    board->touchCell(0, 7, kFlag);  // unflag
    EXPECT_EQ(board->getMinesLeft(), -7);
    EXPECT_EQ(lastOf(*board, Kind::MyMineCount), -7);
    EXPECT_EQ(stateOf(*board, {0, 7}), CellState::Closed);
    EXPECT_EQ(soundsOf(*board), std::vector<int>(11, 9));
    EXPECT_TRUE(counterMessagesOf(*board).empty());  // only online games report the counter
}

TEST_F(BoardRulesTest, OnlineCounterChangesAreSentWithTheLives) {
    auto board = onlineBoard(1);
    layMines(*board, TWO_MINES);
    board->touchCell(5, 5, kFlag);
    board->touchCell(4, 4, kFlag);
    board->touchCell(5, 5, kFlag);
    board->rules().openCell(3, 3);
    board->touchCell(3, 3, kFlag);  // an opened cell in flag mode: nothing changes, still reported
    board->touchCell(0, 1, kHint);  // a mine found by a hint
    EXPECT_EQ(counterMessagesOf(*board),
              (std::vector<std::pair<int, int>>{{1, 3}, {0, 3}, {1, 3}, {1, 3}, {0, 3}}));
}

TEST_F(BoardRulesTest, HintFindsAMineOpensASafeCellOrWaits) {
    struct Case {
        const char* name;
        Cell target;
        CellState after;
        int minesLeft;
        std::optional<int> counterShown;
        bool used;  // the hint mode ends (the tool returns to its remembered mode)
    };
    const Case cases[] = {
        {"closed mine", {2, 1}, CellState::HintedMine, 1, 1, true},
        {"closed blank", {5, 7}, CellState::Opened, 2, std::nullopt, true},
        {"opened cell", {1, 0}, CellState::Opened, 2, std::nullopt, false},
    };
    for (const Case& c : cases) {
        auto board = stageBoard(4);
        layMines(*board, TWO_MINES);
        board->rules().openCell(1, 0);
        board->effects().clear();

        board->touchCell(c.target.first, c.target.second, kHint);

        EXPECT_EQ(stateOf(*board, c.target), c.after) << c.name;
        EXPECT_EQ(board->getMinesLeft(), c.minesLeft) << c.name;
        EXPECT_EQ(lastOf(*board, Kind::MyMineCount), c.counterShown) << c.name;
        EXPECT_EQ(countOf(*board, Kind::HintUsed), c.used ? 1 : 0) << c.name;
        EXPECT_TRUE(soundsOf(*board).empty()) << c.name;  // a hint digs without the command sound
    }
    auto board = stageBoard(4);
    layMines(*board, TWO_MINES);
    board->touchCell(5, 7, kHint);
    // The region and its numbers; (0, 0), (1, 0), (2, 0) and (1, 1) border no blank.
    EXPECT_EQ(count(*board, CellState::Opened), 48 - 2 - 4);
    EXPECT_STREQ(faceOf(*board, {2, 1}), "block000.png");
}

TEST_F(BoardRulesTest, OpeningTheLastSafeCellWinsButFlagsNeverDo) {
    struct Case {
        const char* name;
        bool online;
        Tool tool;                // the tool of the final touch
        std::vector<Cell> flags;  // set before the final touch
        Cell touch;
        bool won;
    };
    const Case cases[] = {
        {"dig", false, kDig, {}, {1, 0}, true},
        {"dig online", true, kDig, {}, {1, 0}, true},
        {"chord", false, kDig, {{0, 1}, {2, 1}}, {1, 1}, true},
        {"hint", false, kHint, {}, {1, 0}, true},
        {"flags", false, kFlag, {{0, 1}}, {2, 1}, false},
        {"flag on the last safe cell", false, kFlag, {}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        auto board = c.online ? onlineBoard(1) : stageBoard(4);
        layMines(*board, TWO_MINES);
        openAllSafeCellsBut(*board, {1, 0});
        for (const Cell& f : c.flags) board->rules().checkFlag(f.first, f.second);
        board->effects().clear();

        board->touchCell(c.touch.first, c.touch.second, c.tool);

        EXPECT_EQ(won(*board), c.won) << c.name;
        EXPECT_EQ(board->isTouchEnabled(), !c.won) << c.name;
        EXPECT_EQ(sentBy(*board, host_out::kWin), c.won && c.online) << c.name;
        if (c.won) {
            EXPECT_EQ(lastOf(*board, Kind::MyMineCount), 0) << c.name;
            EXPECT_STREQ(faceOf(*board, {2, 1}), "block_flag.png") << c.name;
            EXPECT_EQ(stateOf(*board, {1, 0}), CellState::Opened) << c.name;
        }
    }
}

// A clear and a loss on the same board (a local clear racing a result from the host): the second
// reveal shows the mines not found as mines, not as the flags of the win.
TEST_F(BoardRulesTest, ALossAfterAWinShowsTheMissedMines) {
    auto board = onlineBoard(1);
    layMines(*board, TWO_MINES);
    board->setWinGame();
    EXPECT_STREQ(faceOf(*board, {0, 1}), "block_flag.png");
    board->setLoseGame();
    EXPECT_EQ(stateOf(*board, {0, 1}), CellState::MissedMine);
    EXPECT_STREQ(faceOf(*board, {0, 1}), "block_mine001.png");
    EXPECT_STREQ(faceOf(*board, {2, 1}), "block_mine001.png");
    EXPECT_EQ(lastOf(*board, Kind::RoundEnded), 0);
}

}  // namespace
