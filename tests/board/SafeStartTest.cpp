// The fair-start rule on the game's boards: a time-attack board's first dig takes the installed
// generator's layout (never one that mines the opening), and a stage opens its largest blank
// region; with the rule off, boards are as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/board/SafeStart.h"
#include "solver/layout.h"
#include "tests/board/BoardTest.h"

namespace {

class SafeStartTest : public BoardTest {
  protected:
    void TearDown() override {
        SafeStart::install(nullptr);
        SafeStart::setEnabled(false);
    }
    // A generator that mines the requested number of cells column by column from
    // `firstColumn` on, recording what it was asked.
    void installFrom(int firstColumn) {
        SafeStart::install([this, firstColumn](int cols, int rows, int mines, int column, int row,
                                               std::uint64_t) -> std::optional<std::vector<bool>> {
            asked = {cols, rows, mines, column, row};
            std::vector<bool> layout(static_cast<std::size_t>(cols * rows));
            const auto first = static_cast<std::size_t>(firstColumn * rows);
            for (std::size_t k = first; k < first + static_cast<std::size_t>(mines); ++k) {
                layout[k % layout.size()] = true;
            }
            return layout;
        });
        SafeStart::setEnabled(true);
    }
    std::vector<int> asked;
};

TEST_F(SafeStartTest, ATimeAttackFirstDigTakesTheGeneratorsLayout) {
    installFrom(0);
    auto board = timeAttackBoard(10);
    board->touchCell(10, 13, kDig);
    EXPECT_EQ(asked, (std::vector<int>{20, 26, 99, 10, 13}));
    // 99 mines: columns 0 to 2 and the first 21 cells of column 3.
    for (std::size_t k = 0; k < board->cells().size(); ++k) {
        EXPECT_EQ(board->cells()[k].isMine(), k < 99) << k;
    }
    // The dig opened the whole board beyond the mines, up to the numbers beside them.
    EXPECT_EQ(board->getCell(10, 13)->state, CellState::Opened);
    EXPECT_EQ(board->getCell(19, 0)->state, CellState::Opened);
    EXPECT_EQ(board->getCell(5, 25)->state, CellState::Opened);
    EXPECT_EQ(board->getMinesLeft(), 99);
}

TEST_F(SafeStartTest, ALayoutThatMinesTheOpeningOrTheRuleOffFallsBackToRandomPlacement) {
    struct Case {
        const char* name;
        bool enabled;
        int firstColumn;
    };
    // From column 9 the generator's mines cover the touched cell's neighbours.
    const Case cases[] = {{"mines beside the touch", true, 9}, {"rule off", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installFrom(c.firstColumn);
        SafeStart::setEnabled(c.enabled);
        auto board = timeAttackBoard(10);
        board->touchCell(10, 13, kDig);
        EXPECT_EQ(
            std::ranges::count_if(board->cells(), [](const MineCell& m) { return m.isMine(); }),
            99);
        EXPECT_FALSE(board->getCell(10, 13)->isMine());
        // Random placement: not the generator's first 99 cells in a row.
        bool generators = true;
        for (std::size_t k = 0; k < board->cells().size(); ++k) {
            const std::size_t first = static_cast<std::size_t>(c.firstColumn) * 26;
            generators = generators && board->cells()[k].isMine() == (k >= first && k < first + 99);
        }
        EXPECT_FALSE(generators);
    }
}

// The opened area is the solver's largest blank region (the first of equals), which the levels
// are made to be cleared from.
TEST_F(SafeStartTest, AStageStartsWithItsLargestBlankRegionOpen) {
    for (const int stage : {1, 2, 424, 1000}) {
        SCOPED_TRACE(stage);
        auto closed = stageBoard(stage);
        EXPECT_TRUE(std::ranges::all_of(closed->cells(), [](const MineCell& m) {
            return m.state == CellState::Closed;
        })) << "the rule is off";
        SafeStart::setEnabled(true);
        auto board = stageBoard(stage);
        SafeStart::setEnabled(false);

        solver::Layout layout({board->getColumns(), board->getRows()});
        for (std::size_t k = 0; k < board->cells().size(); ++k) {
            layout.setMine(static_cast<int>(k), board->cells()[k].isMine());
        }
        const auto regions = solver::blankRegions(layout);
        ASSERT_FALSE(regions.empty());
        std::vector<int> expected = solver::floodOpen(layout, regions.front().front());
        std::ranges::sort(expected);
        std::vector<int> opened;
        for (std::size_t k = 0; k < board->cells().size(); ++k) {
            if (board->cells()[k].state == CellState::Opened) opened.push_back(static_cast<int>(k));
        }
        EXPECT_EQ(opened, expected);
    }
}

}  // namespace
