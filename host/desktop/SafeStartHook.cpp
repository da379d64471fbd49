// SafeStartHook: game board coordinates to the solver's and back.
#include "host/desktop/SafeStartHook.h"

#include "game/board/SafeStart.h"
#include "solver/safe_start.h"

void installSafeStart(bool enabled) {
    SafeStart::install([](int columns, int rows, int mines, int column, int row,
                          std::uint64_t seed) -> std::optional<std::vector<bool>> {
        const solver::Size size{columns, rows};
        const std::optional<solver::Layout> layout =
            solver::safeStartLayout(size, mines, size.index(column, row), seed);
        if (!layout) return std::nullopt;
        std::vector<bool> cells(static_cast<std::size_t>(size.cells()));
        for (int cell = 0; cell < size.cells(); ++cell) cells[cell] = layout->isMine(cell);
        return cells;
    });
    SafeStart::setEnabled(enabled);
}
