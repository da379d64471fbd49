// The logic solver: each rule on a small drawn position, boards that need a guess, malformed
// input, and that no deduction is ever wrong on random boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/solver.h"
#include "tools/levelgen/generate.h"

namespace {

using solver::Rule;

// A position drawn as text, top row first: '.' closed, '*' known mine, a digit an opened cell.
// Cells are named by (column, row) with row 0 at the bottom, as in the game.
solver::View drawn(const std::vector<std::string>& lines, int mineCount) {
    const int rows = static_cast<int>(lines.size());
    const int columns = static_cast<int>(lines.front().size());
    solver::View view{{columns, rows}, std::vector<std::int8_t>(columns * rows), mineCount};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char ch = lines[rows - 1 - r][c];
            view.cells[view.size.index(c, r)] = ch == '.'   ? solver::kClosed
                                                : ch == '*' ? solver::kKnownMine
                                                            : ch - '0';
        }
    }
    return view;
}

struct Position {
    const char* name;
    std::vector<std::string> lines;
    int mineCount;
    Rule rule;
    std::vector<std::pair<int, int>> safe;  // (column, row)
    std::vector<std::pair<int, int>> mines;
};

std::vector<int> indices(solver::Size size, const std::vector<std::pair<int, int>>& cells) {
    std::vector<int> out;
    for (auto [c, r] : cells) out.push_back(size.index(c, r));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Solver, FindsTheMovesOfTheSimplestRuleThatApplies) {
    const std::vector<Position> positions = {
        {"a 1 with one closed neighbour", {"1.", "11"}, -1, Rule::Single, {}, {{1, 1}}},
        {"a satisfied number frees the rest",
         {"*..", "1.."},
         -1,
         Rule::Single,
         {{1, 0}, {1, 1}},
         {}},
        {"1-2-1 along a wall", {"...", "121"}, -1, Rule::Pair, {}, {{0, 1}, {2, 1}}},
        {"1-1 from a wall", {"...", "11."}, -1, Rule::Pair, {{2, 0}, {2, 1}}, {}},
        {"the mine total frees cells no number sees",
         {"..", "..", "11", "00"},
         1,
         Rule::Count,
         {{0, 3}, {1, 3}},
         {}},
        {"the mine total fills cells no number sees",
         {"..", "..", "11", "00"},
         3,
         Rule::Count,
         {},
         {{0, 3}, {1, 3}}},
    };
    for (const Position& p : positions) {
        const auto view = drawn(p.lines, p.mineCount);
        const auto moves = solver::nextMoves(view);
        EXPECT_EQ(moves.rule, p.rule) << p.name;
        EXPECT_EQ(moves.safe, indices(view.size, p.safe)) << p.name;
        EXPECT_EQ(moves.mines, indices(view.size, p.mines)) << p.name;
    }
}

TEST(Solver, ReportsNoMoveWhenOnlyAGuessOrNothingCanGoOn) {
    const std::vector<std::pair<const char*, solver::View>> views = {
        {"a 50/50 without the total", drawn({"..", "..", "11", "00"}, -1)},
        {"a 50/50 the total cannot split", drawn({"..", "11", "00"}, 1)},
        {"wrong cell count", solver::View{{3, 3}, std::vector<std::int8_t>(8, 0), -1}},
        {"a number above 8", solver::View{{1, 2}, {9, solver::kClosed}, -1}},
    };
    for (const auto& [name, view] : views) EXPECT_TRUE(solver::nextMoves(view).empty()) << name;
}

TEST(Solver, SolvingFromAnOpeningClearsOnlyWhenNoGuessIsNeeded) {
    // 2 x 4, one mine at the top left: the top two cells are a 50/50 after the opening.
    solver::Layout guess({2, 4});
    guess.setMine(guess.size().index(0, 3), true);
    EXPECT_FALSE(solver::solveFrom(guess, 0).cleared);
    EXPECT_FALSE(solver::solveFrom(guess, guess.size().index(0, 3)).cleared) << "start on a mine";

    // 3 x 3 with mines on the middle and top left of the top row: the 1-2-1 row below tells them.
    solver::Layout pattern({3, 3});
    pattern.setMine(pattern.size().index(0, 2), true);
    pattern.setMine(pattern.size().index(2, 2), true);
    const auto result = solver::solveFrom(pattern, 0);
    EXPECT_TRUE(result.cleared);
    EXPECT_GE(result.stats.steps[static_cast<int>(Rule::Pair)], 1);
}

// Going on from an earlier state: the 3 x 3 board above from its corner opening alone clears as
// from the start; what the earlier state claims that the layout contradicts (a known mine on a
// safe cell, an opened mine) is not taken over, so it cannot mislead the solver.
TEST(Solver, GoingOnFromAnEarlierStateTakesOverOnlyWhatIsTrueOfTheLayout) {
    solver::Layout pattern({3, 3});
    pattern.setMine(pattern.size().index(0, 2), true);
    pattern.setMine(pattern.size().index(2, 2), true);
    const auto numbers = pattern.numbers();
    solver::View from{pattern.size(), std::vector<std::int8_t>(9, solver::kClosed), 2};
    from.cells[0] = numbers[0];
    EXPECT_TRUE(solver::solveOnFrom(pattern, from).cleared);

    from.cells[pattern.size().index(1, 2)] = solver::kKnownMine;  // safe in truth
    from.cells[pattern.size().index(0, 2)] = 1;                   // a mine in truth
    const auto result = solver::solveOnFrom(pattern, from);
    EXPECT_TRUE(result.cleared);
    EXPECT_EQ(result.view.cells[pattern.size().index(1, 2)], numbers[pattern.size().index(1, 2)]);
    EXPECT_EQ(result.view.cells[pattern.size().index(0, 2)], solver::kKnownMine);

    solver::View wrongSize = from;
    wrongSize.size = {3, 2};
    EXPECT_FALSE(solver::solveOnFrom(pattern, wrongSize).cleared);
}

// Plays a board from its largest blank region through nextMoves until a guess would be needed,
// failing on any deduction the mines contradict; counts the batches of each rule.
void playChecked(const solver::Layout& layout, const solver::Options& options,
                 std::vector<int>& byRule) {
    const auto regions = solver::blankRegions(layout);
    if (regions.empty()) return;
    const auto numbers = layout.numbers();
    solver::View view{layout.size(),
                      std::vector<std::int8_t>(layout.size().cells(), solver::kClosed),
                      layout.mineCount()};
    std::vector<int> toOpen{regions.front().front()};
    for (;;) {
        for (int cell : toOpen) {
            for (int opened : solver::floodOpen(layout, cell)) view.cells[opened] = numbers[opened];
        }
        const auto moves = solver::nextMoves(view, options);
        if (moves.empty()) return;
        ++byRule[static_cast<int>(moves.rule)];
        for (int cell : moves.safe) ASSERT_FALSE(layout.isMine(cell));
        for (int cell : moves.mines) {
            ASSERT_TRUE(layout.isMine(cell));
            view.cells[cell] = solver::kKnownMine;
        }
        toOpen = moves.safe;
    }
}

// Small limits send most groups through window enumeration instead of whole enumeration.
TEST(Solver, NoDeductionIsEverWrongOnRandomBoards) {
    const levelgen::Band boards[] = {
        {1, 1, {8, 10}, 14}, {1, 1, {16, 16}, 45}, {1, 1, {30, 16}, 99}};
    solver::Options windows;
    windows.groupCells = 6;
    windows.windowCells = 10;
    std::vector<int> byRule(solver::kRuleCount, 0);
    for (const solver::Options& options : {solver::Options{}, windows}) {
        for (const levelgen::Band& band : boards) {
            for (int seed = 0; seed < 25; ++seed) {
                levelgen::Rng rng(levelgen::stageSeed(seed, 77));
                SCOPED_TRACE(testing::Message() << band.mines << " mines, seed " << seed);
                playChecked(levelgen::randomLayout(band, rng), options, byRule);
            }
        }
    }
    for (int rule = 0; rule < solver::kRuleCount; ++rule) {
        EXPECT_GT(byRule[rule], 0) << "rule " << rule << " never used: the sample misses it";
    }
}

}  // namespace
