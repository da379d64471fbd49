// Exhaustive enumeration of the mine assignments of a small group of closed cells (at most 64),
// under constraints "between min and max mines among these cells".
#pragma once

#include <cstdint>
#include <vector>

namespace solver {

struct GroupConstraint {
    std::vector<int> cells;  // local cell numbers 0 .. cellCount-1
    int minMines = 0;
    int maxMines = 0;
};

struct GroupSolutions {
    // False when the node budget ran out or no assignment fits: nothing may be concluded.
    bool complete = false;
    // Indexed by the number of mines t of a solution: how many solutions have t mines, and the
    // cells that are a mine (resp. safe) in at least one of them, as bit masks.
    std::vector<std::uint64_t> count;
    std::vector<std::uint64_t> mineAny;
    std::vector<std::uint64_t> safeAny;
};

// Cells are tried in the order 0 .. cellCount-1, so callers number neighbouring cells closely.
GroupSolutions enumerateGroup(int cellCount, const std::vector<GroupConstraint>& constraints,
                              long nodeBudget);

}  // namespace solver
