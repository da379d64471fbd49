// Layouts for a fair first dig: the touched cell and its neighbours hold no mine, so the dig opens
// an area, and the solver clears the board from there, so no guess is ever needed.
#pragma once

#include <cstdint>
#include <optional>

#include "solver/layout.h"

namespace solver {

struct SafeStartOptions {
    // Repairs (one mine moved each) tried on one random layout before a fresh one is drawn. A
    // layout that comes right at all almost always does within a few repairs; one that does not
    // tends to stay stuck, so a fresh layout soon is cheaper than many more repairs.
    int movesPerLayout = 16;
    // Fresh layouts drawn before giving up.
    int layouts = 50;
};

// A layout of `mines` mines on a board of `size` whose dig at `start` opens an area the solver
// clears the board from, drawn from `seed` (the same seed gives the same layout). Nullopt when
// the mines do not fit outside the opening, or no such layout was found within the budget.
std::optional<Layout> safeStartLayout(Size size, int mines, int start, std::uint64_t seed,
                                      const SafeStartOptions& options = {});

}  // namespace solver
