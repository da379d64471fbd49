// The practice opponent's board: the table rows, mines around the first dig, the counter and the
// board close after a mine.
#include <gtest/gtest.h>

#include <random>

#include "host/desktop/online/PracticeBoard.h"

using online::PracticeBoard;

// Checks the practice board apart from its opponent: the size and mine count of each map level,
// with no value outside the table, and then play on a board. Mines are placed by the first dig,
// which is given the random source, so tests dig once before looking for mines.
TEST(PracticeBoardTest, MapLevelsNameTheNumberedBoards) {
    struct Case {
        int mapLevel;
        std::optional<PracticeBoard::Dimensions> expected;
    };
    const Case cases[] = {
        {0, std::nullopt},   {1, {{6, 8, 5}}},      {3, {{8, 10, 11}}},
        {6, {{13, 17, 35}}}, {13, {{60, 78, 600}}}, {14, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PracticeBoard::dimensionsOf(c.mapLevel), c.expected) << c.mapLevel;
    }
}

TEST(PracticeBoardTest, FirstDigIsSafeAndLaysEveryMine) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        std::mt19937 random(seed);
        PracticeBoard board(*PracticeBoard::dimensionsOf(1), 3);
        // Level 1 has 6 by 8 cells, 48 in all, so the first 48 seeds start once on each cell and
        // the last two repeat cells 0 and 1.
        const int first = static_cast<int>(seed % 48);
        EXPECT_EQ(board.dig(first, random), PracticeBoard::Dig::Opened);
        int mines = 0;
        for (int cell = 0; cell < 48; ++cell) mines += board.isMine(cell) ? 1 : 0;
        EXPECT_EQ(mines, 5);
        EXPECT_FALSE(board.isMine(first));
        EXPECT_EQ(board.lives(), 3);
    }
}

TEST(PracticeBoardTest, AMineCostsALifeAndClosesTheBoard) {
    std::mt19937 random(7);
    PracticeBoard board(*PracticeBoard::dimensionsOf(3), 3);
    board.dig(0, random);
    int mine = -1;
    // Level 3 has 8 by 10 cells and 11 mines.
    for (int cell = 0; cell < 80 && mine < 0; ++cell) {
        if (board.isMine(cell)) mine = cell;
    }
    ASSERT_GE(mine, 0);
    ASSERT_TRUE(board.flag(mine));
    EXPECT_EQ(board.minesLeft(), 10);
    EXPECT_FALSE(board.flag(mine)) << "a flag on a flag";
    EXPECT_EQ(board.dig(mine, random), PracticeBoard::Dig::Ignored) << "a flag stops a dig";

    int otherMine = -1;
    for (int cell = 0; cell < 80; ++cell) {
        // Keeps the last mine that is not the flagged one, because a dig on the flagged cell is
        // ignored.
        if (board.isMine(cell) && cell != mine) otherMine = cell;
    }
    EXPECT_EQ(board.dig(otherMine, random), PracticeBoard::Dig::Mine);
    EXPECT_EQ(board.lives(), 2);
    // The flag had brought the count to 10; closing the board removes it, so all 11 are left
    // again.
    EXPECT_EQ(board.minesLeft(), 11);
    EXPECT_EQ(board.closedCells().size(), 80u) << "every cell closed, the flag too";
    EXPECT_FALSE(board.cleared());
}
