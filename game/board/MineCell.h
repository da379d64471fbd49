// MineCell: one cell of the board (mine or neighbour count, state, mark) and CellState, with the
// atlas frame the cell shows, derived from that state.
#pragma once

#include <cstdint>

// The numbers are stored and compared as they are.
enum class CellState : int32_t {
    Opened = 0,
    Closed = 1,
    Flagged = 2,
    HintedMine = 3,  // a mine shown by a hint item; counts like a flag
    WrongFlag = 4,   // end of a lost game: a flag on a cell without a mine
    Exploded = 5,    // the mine that was opened
    MissedMine = 6,  // end of a lost game: a mine neither flagged nor found
};

class MineCell {
  public:
    static constexpr int32_t kMine = -1;

    bool isMine() const { return value == kMine; }

    // The frame the cell shows. `toolMode` picks the closed face (0 dig, 1 flag, other hint);
    // on a won board every mine not opened shows a flag whatever its state; `pressed` (under a
    // finger or a chord preview) shows only on a closed cell.
    const char* frameName(int toolMode, bool boardWon = false, bool pressed = false) const;

    // Set only when a stage game is continued after this very cell's mine was hit; selects the
    // marked variants of the faces.
    bool hitMark = false;
    // -1 for a mine, else the number of mines among the up to eight neighbours.
    int32_t value = 0;
    CellState state = CellState::Closed;
    // Grid position as whole numbers; column 0 is the left, row 0 the bottom row as drawn.
    float column = 0.f;
    float row = 0.f;
};
