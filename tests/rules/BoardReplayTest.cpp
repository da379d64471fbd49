// A board built from a size and a seed, or from an explicit layout, and moves replayed on it, as
// the match service checks a player's game.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/Board.h"

namespace {

std::vector<bool> minesOf(const Board& board) {
    std::vector<bool> mines;
    for (const MineCell& cell : board.cells()) mines.push_back(cell.isMine());
    return mines;
}

TEST(BoardReplayTest, TheSameSeedAndFirstDigLayTheSameMines) {
    const BoardSize size = *BoardSize::ofNumberedBoard(10);
    Board first(Board::Kind::TimeAttack, size, 42);
    Board again(Board::Kind::TimeAttack, size, 42);
    Board other(Board::Kind::TimeAttack, size, 43);
    for (Board* board : {&first, &again, &other}) board->touchCell(4, 7, Tool::Dig);

    EXPECT_EQ(minesOf(first), minesOf(again));
    EXPECT_NE(minesOf(first), minesOf(other));
    EXPECT_FALSE(first.getCell(4, 7)->isMine());
    EXPECT_EQ(first.state().countMines(), 99);
    EXPECT_EQ(first.getCell(4, 7)->state, CellState::Opened);
}

// 6 x 8, column by column: mines at (0, 1) and (2, 1), so (1, 0) is a 2.
std::vector<bool> twoMines() {
    std::vector<bool> mines(48, false);
    mines[0 * 8 + 1] = true;
    mines[2 * 8 + 1] = true;
    return mines;
}

TEST(BoardReplayTest, OnlineMovesOnALaidBoardEndInALossAfterThreeMines) {
    Board board(Board::Kind::Online, *BoardSize::ofNumberedBoard(1), twoMines());
    EXPECT_EQ(board.mineCount(), 2);
    EXPECT_EQ(board.minesLeft(), 2);
    board.touchCell(0, 1, Tool::Flag);
    EXPECT_EQ(board.minesLeft(), 1);

    board.touchCell(2, 1, Tool::Dig);
    EXPECT_EQ(board.lives(), 2);
    EXPECT_EQ(board.minesLeft(), 2) << "the board closed again, flags and all";
    EXPECT_FALSE(board.isOver());
    board.touchCell(0, 1, Tool::Dig);
    board.effects().clear();
    board.touchCell(2, 1, Tool::Dig);

    EXPECT_EQ(board.lives(), 0);
    EXPECT_TRUE(board.isLost());
    EXPECT_FALSE(board.isWon());
    EXPECT_EQ(board.getCell(2, 1)->state, CellState::Exploded);
    const auto effects = board.effects().pending();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back(), (RoundEffect{RoundEffect::Kind::RoundEnded, 0}));
    board.touchCell(1, 0, Tool::Dig);
    EXPECT_EQ(board.getCell(1, 0)->state, CellState::Closed) << "no move once the round is over";
}

TEST(BoardReplayTest, ALayoutThatDoesNotCoverTheBoardLeavesItWithoutMines) {
    Board board(Board::Kind::Stage, *BoardSize::ofStage(1), std::vector<bool>(47, true));
    EXPECT_EQ(board.mineCount(), 0);
    board.touchCell(0, 0, Tool::Dig);
    EXPECT_TRUE(board.isWon());
}

// A kept board goes on where it stopped: the same cells, counter and lives, and the next move
// plays on them.
TEST(BoardReplayTest, AKeptBoardPlaysOnWhereItStopped) {
    Board played(Board::Kind::Online, *BoardSize::ofNumberedBoard(1), twoMines());
    played.touchCell(0, 1, Tool::Dig);  // a life lost, the board closed
    played.touchCell(1, 0, Tool::Dig);
    played.touchCell(2, 1, Tool::Flag);

    Board resumed(played.state());

    EXPECT_EQ(resumed.lives(), 2);
    EXPECT_EQ(resumed.minesLeft(), 1);
    EXPECT_TRUE(resumed.isMinesPlaced());
    EXPECT_EQ(resumed.getCell(1, 0)->state, CellState::Opened);
    EXPECT_EQ(resumed.getCell(2, 1)->state, CellState::Flagged);
    EXPECT_TRUE(resumed.effects().empty());
    resumed.touchCell(0, 1, Tool::Dig);
    EXPECT_EQ(resumed.lives(), 1);
    EXPECT_EQ(played.lives(), 2) << "the kept state is a copy";
}

}  // namespace
