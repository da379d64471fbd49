// Making one stage's layout: a seeded random layout, then local repair (moving the mines where the
// solver got stuck) until the solver clears it from its largest blank region, and if possible from
// every blank region.
#pragma once

#include <cstdint>

#include "solver/layout.h"
#include "solver/solver.h"
#include "tools/levelgen/bands.h"

namespace levelgen {

// A small fixed generator (splitmix64) so that layouts do not depend on the standard library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

  private:
    std::uint64_t state_;
};

// The seed of a stage's candidate; `salt` tells the uses of one stage apart.
std::uint64_t stageSeed(int stage, int salt);

// The band's mine count spread uniformly over its board.
solver::Layout randomLayout(const Band& band, Rng& rng);

// The solver's run from the largest blank region (not cleared when there is none).
solver::SolveResult solveFromLargest(const solver::Layout& layout);

// How hard the solver found a layout: each cell deduced by the pair rule counts 1, each cell
// deduced by group enumeration 2, each use of the mine total 2 (it often frees a whole area at
// once, which is one insight). Single-cell deductions are free.
int difficulty(const solver::Stats& stats);

// A layout of the band that the solver clears from its largest blank region.
solver::Layout makeSolvable(const Band& band, Rng& rng);

// Moves mines, at most `moves` times, until the solver clears the layout from every blank region.
// The layout keeps being cleared from its largest region. Returns whether every region works.
bool repairEveryRegion(solver::Layout& layout, Rng& rng, int moves);

// Whether the solver clears the layout from every one of its blank regions.
bool solvableFromEveryRegion(const solver::Layout& layout);

}  // namespace levelgen
