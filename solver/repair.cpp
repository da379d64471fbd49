// Local repair: the frontier mine chosen, the unseen cell it moves to.
#include "solver/repair.h"

#include <algorithm>

namespace solver {

// Closed cells are split into those touching an opened number and those touching none; a mine from
// the first group goes to a safe cell of the second. The layout changes only in the last steps, so
// a false return leaves it as it was, though numbers may already have been drawn from `below`.
bool moveStuckMine(Layout& layout, const View& stuck, const std::function<int(int)>& below,
                   const std::vector<std::uint8_t>& keepFree) {
    const Size size = layout.size();
    const Neighbours nb(size);
    const auto mayTake = [&](int cell) {
        return keepFree.empty() || keepFree[static_cast<std::size_t>(cell)] == 0;
    };
    std::vector<int> frontierMines;
    std::vector<int> frontier;
    std::vector<int> hidden;
    for (int cell = 0; cell < size.cells(); ++cell) {
        // Mines already deduced carry kKnownMine, not kClosed, so they stay where they are.
        if (stuck.cells[cell] != kClosed) continue;
        const bool seen =
            std::any_of(nb.begin(cell), nb.end(cell), [&](int n) { return stuck.cells[n] >= 0; });
        if (seen) {
            frontier.push_back(cell);
            if (layout.isMine(cell)) frontierMines.push_back(cell);
        } else if (!layout.isMine(cell) && mayTake(cell)) {
            hidden.push_back(cell);
        }
    }
    int source = -1;
    if (!frontierMines.empty()) {
        source = frontierMines[below(static_cast<int>(frontierMines.size()))];
    } else if (!frontier.empty()) {
        // No mine touches an opened number, so one is sought a step further in, beside a random
        // frontier cell.
        const int cell = frontier[below(static_cast<int>(frontier.size()))];
        std::vector<int> around;
        for (const int* n = nb.begin(cell); n != nb.end(cell); ++n) {
            if (stuck.cells[*n] == kClosed && layout.isMine(*n)) around.push_back(*n);
        }
        if (!around.empty()) source = around[below(static_cast<int>(around.size()))];
    }
    if (source < 0) return false;
    if (hidden.empty()) {
        // Every closed cell is seen: any closed safe cell will do.
        for (int cell = 0; cell < size.cells(); ++cell) {
            if (!layout.isMine(cell) && stuck.cells[cell] == kClosed && mayTake(cell)) {
                hidden.push_back(cell);
            }
        }
    }
    if (hidden.empty()) return false;
    // The source still held its mine while `hidden` was filled, so it cannot be its own
    // destination.
    layout.setMine(source, false);
    layout.setMine(hidden[below(static_cast<int>(hidden.size()))], true);
    return true;
}

}  // namespace solver
