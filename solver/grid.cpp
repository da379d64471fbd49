// Neighbour lists of a board size.
#include "solver/grid.h"

#include <algorithm>
#include <cstdlib>

namespace solver {

// Builds each cell's neighbour list once, so that later walks need no border checks, and measures
// distances in king's moves.
Neighbours::Neighbours(Size size) : size_(size), lists_(size.cells()), counts_(size.cells(), 0) {
    for (int c = 0; c < size.columns; ++c) {
        for (int r = 0; r < size.rows; ++r) {
            const int cell = size.index(c, r);
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    // Leaves out the cell itself and positions off the board, so a corner of a
                    // larger board gets 3 entries.
                    if ((dc != 0 || dr != 0) && size.contains(c + dc, r + dr)) {
                        lists_[cell][counts_[cell]++] = size.index(c + dc, r + dr);
                    }
                }
            }
        }
    }
}

int Neighbours::distance(int a, int b) const {
    return std::max(std::abs(size_.column(a) - size_.column(b)),
                    std::abs(size_.row(a) - size_.row(b)));
}

}  // namespace solver
