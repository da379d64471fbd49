// Local repair of a layout the solver got stuck on: moving one mine from where solving stopped to
// a cell no opened number sees, so the next run gets further.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "solver/layout.h"
#include "solver/solver.h"

namespace solver {

// Moves a mine away from the place where solving got stuck (`stuck`, the view it ended in):
// preferably a closed mine next to an opened number, to a closed cell that no opened number sees.
// `below(n)` draws a number from 0 to n - 1. No mine is moved onto a cell marked in `keepFree`
// (one flag per cell, or empty). Returns false if nothing can move.
bool moveStuckMine(Layout& layout, const View& stuck, const std::function<int(int)>& below,
                   const std::vector<std::uint8_t>& keepFree = {});

}  // namespace solver
