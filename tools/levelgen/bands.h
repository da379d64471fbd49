// The stage bands: which board size and mine count each range of stage numbers uses.
#pragma once

#include <span>

#include "solver/grid.h"

namespace levelgen {

struct Band {
    int firstStage;
    int lastStage;
    solver::Size size;
    int mines;

    int stages() const { return lastStage - firstStage + 1; }
    // Bytes of a level file of this band: one bit per cell, plus one byte.
    int fileBytes() const { return size.cells() / 8 + 1; }
};

inline constexpr int kStageCount = 1000;

std::span<const Band> bands();
// The band of a stage 1 .. kStageCount; nullptr outside.
const Band* bandOf(int stage);

}  // namespace levelgen
