// MineCell: the face of a cell for its state, value, mark and the tool mode.
#include "game/board/MineCell.h"

#include <array>
#include <cstddef>

namespace {

// The mark only swaps in the variant image. A flag looks the same in each tool mode, so no mode is
// passed.
const char* flagFrame(bool marked) {
    return marked ? "block_flag3.png" : "block_flag.png";
}
const char* shownMineFrame(bool marked) {
    return marked ? "block_mine101.png" : "block_mine001.png";
}

// Modes other than 0 and 1 take the default branch, so an unexpected number still gives a usable
// frame name.
const char* closedFrame(int toolMode, bool marked) {
    switch (toolMode) {
        case 0:
            return marked ? "block100.png" : "block000.png";
        case 1:
            return marked ? "block_flag4.png" : "block_flag2.png";
        default:
            return marked ? "block_lens2.png" : "block_lens.png";
    }
}

const char* openedFrame(int32_t value) {
    // The index is the neighbour count itself: value 0 gives the blank face, value 3 gives
    // block_num3.png.
    static constexpr std::array<const char*, 9> numbers = {
        "block001.png",   "block_num1.png", "block_num2.png", "block_num3.png", "block_num4.png",
        "block_num5.png", "block_num6.png", "block_num7.png", "block_num8.png",
    };
    // An opened mine only exists for an instant inside the rules; it looks exploded.
    if (value < 0 || value > 8) return "block_mine000.png";
    return numbers[static_cast<std::size_t>(value)];
}

}  // namespace

const char* MineCell::frameName(int toolMode, bool boardWon, bool pressed) const {
    // This must come before the switch: a mine still Closed on a won board would otherwise return
    // its closed face, since the state itself is not changed here.
    if (boardWon && isMine() && state != CellState::Opened) return flagFrame(hitMark);
    switch (state) {
        case CellState::Opened:
            return openedFrame(value);
        case CellState::Closed:
            // An unmarked pressed cell borrows the face of an opened blank, block001.png, whatever
            // the tool mode.
            if (pressed) return hitMark ? "block101.png" : "block001.png";
            return closedFrame(toolMode, hitMark);
        case CellState::Flagged:
            return flagFrame(hitMark);
        case CellState::HintedMine:
        case CellState::MissedMine:
            return shownMineFrame(hitMark);
        case CellState::WrongFlag:
            return "block_mine002.png";
        case CellState::Exploded:
            return "block_mine000.png";
    }
    // Reached only if state holds a number outside the enumerators, because each case above
    // returns.
    return closedFrame(toolMode, hitMark);
}
