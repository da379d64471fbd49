// Fair-start layouts: the first dig's cell and its neighbours hold no mine, the board has its mine
// count, the solver clears it from that dig, and a seed always gives the same layout.
#include <gtest/gtest.h>

#include <vector>

#include "solver/safe_start.h"
#include "solver/solver.h"

namespace {

TEST(SafeStartLayout, OpensAnAreaAndNeedsNoGuessFromTheFirstDig) {
    struct Case {
        solver::Size size;
        int mines;
        int column;
        int row;
    };
    // The time-attack classes' boards (c, b, a), touched in the middle, at a corner and an edge.
    const Case cases[] = {
        {{20, 26}, 99, 10, 13}, {{20, 26}, 99, 0, 0}, {{30, 39}, 150, 29, 20},
        {{40, 52}, 300, 5, 51}, {{8, 10}, 11, 7, 9},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) +
                         " seed " + std::to_string(seed));
            const int start = c.size.index(c.column, c.row);
            const auto layout = solver::safeStartLayout(c.size, c.mines, start, seed);
            ASSERT_TRUE(layout);
            EXPECT_EQ(layout->mineCount(), c.mines);
            const solver::Neighbours nb(c.size);
            EXPECT_FALSE(layout->isMine(start));
            for (const int* n = nb.begin(start); n != nb.end(start); ++n) {
                EXPECT_FALSE(layout->isMine(*n)) << *n;
            }
            EXPECT_TRUE(solver::solveFrom(*layout, start).cleared);
            EXPECT_EQ(solver::safeStartLayout(c.size, c.mines, start, seed), layout);
        }
    }
}

// A device and the match service lay an online board from the same seed, each with its own C++
// library, so the layout a seed gives is fixed here; a change to it also needs a new fair-start
// rule number on the wire.
TEST(SafeStartLayout, ASeedGivesThisLayoutWhicheverLibraryDraws) {
    const solver::Size size{8, 10};
    const auto layout = solver::safeStartLayout(size, 11, size.index(7, 9), 1);
    ASSERT_TRUE(layout);
    std::vector<int> mines;
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (layout->isMine(cell)) mines.push_back(cell);
    }
    EXPECT_EQ(mines, (std::vector<int>{24, 33, 35, 37, 41, 53, 59, 62, 74, 75, 76}));
}

TEST(SafeStartLayout, RefusesWhatCannotBeLaid) {
    // 3 x 3 with the middle touched leaves no cell for a mine; a start off the board.
    EXPECT_FALSE(solver::safeStartLayout({3, 3}, 1, 4, 1));
    EXPECT_FALSE(solver::safeStartLayout({8, 8}, 5, 64, 1));
    EXPECT_FALSE(solver::safeStartLayout({8, 8}, -1, 0, 1));
    // No mine at all is a fair board too.
    const auto empty = solver::safeStartLayout({3, 3}, 0, 4, 1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->mineCount(), 0);
}

}  // namespace
