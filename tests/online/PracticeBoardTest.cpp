// The practice opponent's board: mines around the first dig, the counter and the board close
// after a mine, on the game's rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/desktop/online/PracticeBoard.h"

using online::PracticeBoard;

// Digs, flags and hits mines on seeded boards, then reads the result back through the counter, the
// lives and the cell view. The first dig comes before any question about mines, since it lays
// them.
TEST(PracticeBoardTest, FirstDigIsSafeAndLaysEveryMine) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        PracticeBoard board(*BoardSize::ofNumberedBoard(1), seed);
        // Seeds 0 to 47 start on each of the 48 cells once; 48 and 49 wrap to cells 0 and 1.
        const int first = static_cast<int>(seed % 48);
        EXPECT_EQ(board.dig(first), PracticeBoard::Dig::Opened);
        int mines = 0;
        for (int cell = 0; cell < 48; ++cell) mines += board.isMine(cell) ? 1 : 0;
        EXPECT_EQ(mines, 5);
        EXPECT_FALSE(board.isMine(first));
        EXPECT_EQ(board.lives(), 3);
        EXPECT_NE(board.view().cells[static_cast<size_t>(first)], solver::kClosed);
    }
}

TEST(PracticeBoardTest, AMineCostsALifeAndClosesTheBoard) {
    PracticeBoard board(*BoardSize::ofNumberedBoard(3), 7);
    board.dig(0);
    int mine = -1;
    for (int cell = 0; cell < 80 && mine < 0; ++cell) {
        if (board.isMine(cell)) mine = cell;
    }
    ASSERT_GE(mine, 0);
    ASSERT_TRUE(board.flag(mine));
    // This board has 11 mines, so one flag leaves 10.
    EXPECT_EQ(board.minesLeft(), 10);
    EXPECT_EQ(board.view().cells[static_cast<size_t>(mine)], solver::kKnownMine);
    EXPECT_FALSE(board.flag(mine)) << "a flag on a flag";
    EXPECT_EQ(board.dig(mine), PracticeBoard::Dig::Ignored) << "a flag stops a dig";

    int otherMine = -1;
    for (int cell = 0; cell < 80; ++cell) {
        // Passes over the flagged mine, where a dig would be ignored, and ends with the last of
        // the others.
        if (board.isMine(cell) && cell != mine) otherMine = cell;
    }
    EXPECT_EQ(board.dig(otherMine), PracticeBoard::Dig::Mine);
    EXPECT_EQ(board.lives(), 2);
    // Back from 10 to 11, because closing the board took the flag off.
    EXPECT_EQ(board.minesLeft(), 11);
    EXPECT_EQ(board.closedCells().size(), 80u) << "every cell closed, the flag too";
    EXPECT_FALSE(board.cleared());
}
