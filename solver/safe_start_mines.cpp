// Safe-start layouts converted to the board's flags.
#include "solver/safe_start_mines.h"

#include "solver/safe_start.h"

namespace solver {

std::optional<std::vector<bool>> safeStartMines(int columns, int rows, int mines, int column,
                                                int row, std::uint64_t seed) {
    const Size size{columns, rows};
    const std::optional<Layout> layout =
        safeStartLayout(size, mines, size.index(column, row), seed);
    // A start off the board, too many mines and a used-up search budget all end here alike.
    if (!layout) return std::nullopt;
    std::vector<bool> cells(static_cast<std::size_t>(size.cells()));
    // Both sides number cells column by column, so flags copy straight across: with 4 rows, column
    // 2, row 1 is cell 2 * 4 + 1 = 9.
    for (int cell = 0; cell < size.cells(); ++cell) cells[cell] = layout->isMine(cell);
    return cells;
}

}  // namespace solver
