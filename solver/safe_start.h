// Layouts for a fair first dig: the touched cell and its neighbours hold no mine, so the dig opens
// an area, and the solver clears the board from there, so no guess is ever needed.
#pragma once

#include <cstdint>
#include <optional>

#include "solver/layout.h"

namespace solver {

struct SafeStartOptions {
    // Repairs (one mine moved each) tried on one random layout before a fresh one is drawn.
    int movesPerLayout = 400;
    // Fresh layouts drawn before giving up.
    int layouts = 8;
};

// A layout of `mines` mines on a board of `size` whose dig at `start` opens an area the solver
// clears the board from, drawn from `seed` (the same seed gives the same layout). Nullopt when
// the mines do not fit outside the opening, or no such layout was found within the budget.
std::optional<Layout> safeStartLayout(Size size, int mines, int start, std::uint64_t seed,
                                      const SafeStartOptions& options = {});

}  // namespace solver
