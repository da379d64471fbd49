// Solving a whole board from one opening, and the next certain moves of a visible state.
#include "solver/solver.h"

#include <algorithm>

#include "solver/deducer.h"

namespace solver {
namespace {

// Opens a safe cell as the game does: a blank also opens its neighbours, recursively.
void open(Deducer& deducer, const Neighbours& nb, const std::vector<std::int8_t>& numbers,
          int start) {
    // One batch of deductions can name a cell that the flood from an earlier one has already
    // opened.
    if (!deducer.isUnknown(start)) return;
    std::vector<int> pending{start};
    deducer.reveal(start, numbers[start]);
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        if (numbers[cell] != 0) continue;
        for (const int* n = nb.begin(cell); n != nb.end(cell); ++n) {
            if (deducer.isUnknown(*n)) {
                // Revealing before pushing keeps a cell from being queued twice, since a revealed
                // cell is no longer unknown.
                deducer.reveal(*n, numbers[*n]);
                pending.push_back(*n);
            }
        }
    }
}

View viewOf(const Deducer& deducer, Size size, int mineCount) {
    View view{size, std::vector<std::int8_t>(size.cells(), kClosed), mineCount};
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (deducer.isRevealed(cell))
            view.cells[cell] = static_cast<std::int8_t>(deducer.number(cell));
        if (deducer.isMine(cell)) view.cells[cell] = kKnownMine;
    }
    return view;
}

// Deduces and applies until the board is cleared or no rule applies.
void solveOn(Deducer& deducer, const Neighbours& nb, const std::vector<std::int8_t>& numbers,
             int safeCells, SolveResult& result) {
    std::vector<Deduction> found;
    while (deducer.revealedCount() < safeCells) {
        const Rule rule = deducer.deduce(found);
        if (found.empty()) break;
        const int r = static_cast<int>(rule);
        // A batch counts as one step however many cells it settles: 3 safe cells add 1 to steps
        // and 3 to cells, and further cells opened by a flood are not counted.
        ++result.stats.steps[r];
        result.stats.cells[r] += static_cast<int>(found.size());
        for (const Deduction& d : found) {
            if (d.mine) {
                deducer.markMine(d.cell);
            } else {
                open(deducer, nb, numbers, d.cell);
            }
        }
    }
    // Only opened cells count, not marked mines: a 9 x 9 board with 10 mines is cleared at 71
    // reveals, even if some mines were never deduced.
    result.cleared = deducer.revealedCount() == safeCells;
}

}  // namespace

SolveResult solveFrom(const Layout& layout, int start, const Options& options) {
    const Size size = layout.size();
    const Neighbours nb(size);
    const int mines = layout.mineCount();
    Deducer deducer(nb, mines, options);
    SolveResult result;
    // Nothing can be opened from such a start, so the view comes back with every cell closed.
    if (start < 0 || start >= size.cells() || layout.isMine(start)) {
        result.view = viewOf(deducer, size, mines);
        return result;
    }
    const auto numbers = layout.numbers();
    open(deducer, nb, numbers, start);
    solveOn(deducer, nb, numbers, size.cells() - mines, result);
    result.view = viewOf(deducer, size, mines);
    return result;
}

// Resumes from an earlier view instead of a first dig, so the deductions that led to that view
// need not be repeated. The layout may have changed since, as after moveStuckMine, so each cell is
// checked against it first.
SolveResult solveOnFrom(const Layout& layout, const View& from, const Options& options) {
    const Size size = layout.size();
    const Neighbours nb(size);
    const int mines = layout.mineCount();
    Deducer deducer(nb, mines, options);
    SolveResult result;
    if (from.size.columns != size.columns || from.size.rows != size.rows ||
        static_cast<int>(from.cells.size()) != size.cells()) {
        result.view = viewOf(deducer, size, mines);
        return result;
    }
    const auto numbers = layout.numbers();
    // Only what is true of this layout is taken over.
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (from.cells[cell] == kKnownMine && layout.isMine(cell)) deducer.markMine(cell);
    }
    for (int cell = 0; cell < size.cells(); ++cell) {
        // The number is read from the layout, because moving a mine changes the numbers around its
        // old and new cells: a 2 becomes 1 when one of its two mines leaves. Only this cell is
        // revealed; one that has dropped to 0 does not flood here, and its closed neighbours are
        // left to solveOn.
        if (from.cells[cell] >= 0 && !layout.isMine(cell)) deducer.reveal(cell, numbers[cell]);
    }
    solveOn(deducer, nb, numbers, size.cells() - mines, result);
    result.view = viewOf(deducer, size, mines);
    return result;
}

Moves nextMoves(const View& view, const Options& options) {
    const Size size = view.size;
    // A negative mineCount passes this check: the Deducer takes it as an unknown total and keeps
    // the Count rule off.
    if (size.columns <= 0 || size.rows <= 0 ||
        static_cast<int>(view.cells.size()) != size.cells() || view.mineCount > size.cells()) {
        return {};
    }
    const bool valid = std::all_of(view.cells.begin(), view.cells.end(), [](std::int8_t v) {
        return v == kClosed || v == kKnownMine || (v >= 0 && v <= 8);
    });
    if (!valid) return {};
    const Neighbours nb(size);
    Deducer deducer(nb, view.mineCount, options);
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (view.cells[cell] == kKnownMine) deducer.markMine(cell);
    }
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (view.cells[cell] >= 0) deducer.reveal(cell, view.cells[cell]);
    }
    std::vector<Deduction> found;
    Moves moves;
    // Deduces once and applies nothing, so the moves all come from the simplest rule that finds
    // any; to get further, the caller passes in a view updated with them.
    moves.rule = deducer.deduce(found);
    for (const Deduction& d : found) (d.mine ? moves.mines : moves.safe).push_back(d.cell);
    // Sorting by cell index makes the result independent of the order in which a rule found its
    // cells.
    std::sort(moves.safe.begin(), moves.safe.end());
    std::sort(moves.mines.begin(), moves.mines.end());
    return moves;
}

}  // namespace solver
