// The stage bands: which board size and mine count each range of stage numbers uses, as the
// game's board-size table (game/board/BoardSize.h) gives them.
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
};

std::span<const Band> bands();

}  // namespace levelgen
