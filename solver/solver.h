// The logic solver of mine boards. It only ever deduces certainties, never guesses: single-cell
// rules, pairs of neighbouring numbers, exhaustive enumeration of small groups of closed cells
// (and of bounded windows of large groups), and the mine total of the board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "solver/grid.h"
#include "solver/layout.h"

namespace solver {

// The deduction rules, from the simplest to the most expensive.
enum class Rule : int {
    Single,  // a number whose closed neighbours are all safe or all mines
    Pair,    // two overlapping numbers (the subset rule and its generalisation)
    Group,   // every assignment of a bounded group of closed cells agrees on a cell
    Count,   // as Group, keeping only assignments that fit the remaining mine total
};
inline constexpr int kRuleCount = 4;

struct Options {
    int groupCells = 24;       // groups up to this size are enumerated whole (at most 64)
    int windowCells = 16;      // larger groups are enumerated in windows of up to this size
    long nodeBudget = 100000;  // per enumeration; an exhausted budget concludes nothing
    bool useMineTotal = true;
};

struct Stats {
    std::array<int, kRuleCount> cells{};  // cells decided by each rule
    std::array<int, kRuleCount> steps{};  // batches of deductions each rule produced
    int nonTrivialSteps() const { return steps[1] + steps[2] + steps[3]; }
};

// What a player sees. Each cell is kClosed, kKnownMine (a mine the player knows for sure), or the
// number 0..8 of an opened cell. mineCount is the board's mine total, or -1 to not use it.
inline constexpr std::int8_t kClosed = -1;
inline constexpr std::int8_t kKnownMine = -2;
struct View {
    Size size;
    std::vector<std::int8_t> cells;
    int mineCount = -1;
};

struct SolveResult {
    bool cleared = false;  // every safe cell was opened
    Stats stats;
    View view;  // the state where solving ended
};

// Opens `start` as the game does (a blank opens its region, the flood stops at numbers), then
// opens every deduced safe cell and marks every deduced mine until the board is cleared or no
// rule applies. A mine as `start` ends at once, not cleared.
SolveResult solveFrom(const Layout& layout, int start, const Options& options = {});

// Goes on from a state reached earlier (`from`: opened cells and known mines, each of them true
// of this layout), reading the opened cells' numbers from this layout, until the board is
// cleared or no rule applies. A layout changed a little since `from` (a mine moved between
// closed cells) is solved again much faster than from its start; what it clears this way may
// still need a guess from the start, which only solveFrom tells.
SolveResult solveOnFrom(const Layout& layout, const View& from, const Options& options = {});

struct Moves {
    std::vector<int> safe;   // cell indices, ascending
    std::vector<int> mines;  // cell indices, ascending
    Rule rule = Rule::Single;
    bool empty() const { return safe.empty() && mines.empty(); }
};

// The certain safe cells and mines found by the simplest rule that finds any in the visible state.
// Empty when only a guess could go on, or when the view is malformed.
Moves nextMoves(const View& view, const Options& options = {});

}  // namespace solver
