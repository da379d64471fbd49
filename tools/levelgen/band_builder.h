// Building the levels of a whole band: several candidates per stage, one picked per stage so the
// band covers the range of difficulty, repair toward "solvable from every blank region", and the
// picks ordered so that difficulty grows with the stage number.
#pragma once

#include <functional>
#include <vector>

#include "solver/layout.h"
#include "tools/levelgen/bands.h"

namespace levelgen {

struct StageLevel {
    int stage = 0;
    solver::Layout layout{solver::Size{}};
    int difficulty = 0;
    int opening = 0;  // cells the first touch opens; among equal difficulty, fewer is harder
    bool everyRegion = false;  // cleared from every blank region, not only the largest
};

struct BuildOptions {
    int threads = 4;
    int candidates = 16;    // random layouts tried per stage
    int repairMoves = 400;  // mine moves allowed per stage toward every-region solvability
    // Called from worker threads (serialised) after each finished unit of work.
    std::function<void(int done, int total)> progress;
};

// The band's levels in stage order. The result depends only on the band and on the counts of
// candidates and repair moves, not on the number of threads.
std::vector<StageLevel> buildBand(const Band& band, const BuildOptions& options);

}  // namespace levelgen
