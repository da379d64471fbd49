// Safe-start layouts as a board lays them: one flag per cell, column by column (index = column ×
// rows + row), true for a mine. The game's hosts and the match service install this as the
// board's fair-start generator, so a device and the service that replays its round lay the same
// mines from the same seed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace solver {

// The safe-start layout of `mines` mines on a columns × rows board around the dig at
// (column, row), drawn from `seed`; nullopt when there is none (see safeStartLayout).
std::optional<std::vector<bool>> safeStartMines(int columns, int rows, int mines, int column,
                                                int row, std::uint64_t seed);

}  // namespace solver
