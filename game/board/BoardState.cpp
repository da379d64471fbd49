// BoardState: counts over the cells.
#include "game/board/BoardState.h"

#include <algorithm>

int BoardState::countMines() const {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](const MineCell& c) { return c.isMine(); }));
}

// A flag on a safe cell counts too, so mineCount less this can be negative: 5 mines and 6 flags
// give -1.
int BoardState::countMarks() const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const MineCell& c) {
        return c.state == CellState::Flagged || c.state == CellState::HintedMine;
    }));
}
