// PracticeBoard: moves on the game's rules and the solver's view of the cells.
#include "host/desktop/online/PracticeBoard.h"

namespace online {

// Plays moves on a Board and mirrors its cells into the view the solver reads. Digging and
// flagging look the cell up, let the board apply its rules, then rebuild the view, so the next
// move is planned from current cells. The board and the solver must number cells alike, since the
// copy goes index by index.
PracticeBoard::PracticeBoard(const BoardSize& size, std::uint64_t seed)
    : board_(Board::Kind::Online, size, seed) {
    view_.size = solver::Size{size.columns, size.rows};
    view_.mineCount = size.mineCount;
    refreshView();
}

// Null for an index outside the board, which is how dig, flag and isMine turn down a bad cell.
const MineCell* PracticeBoard::cellAt(int cell) const {
    if (cell < 0 || cell >= view_.size.cells()) return nullptr;
    return board_.getCell(view_.size.column(cell), view_.size.row(cell));
}

PracticeBoard::Dig PracticeBoard::dig(int cell) {
    const MineCell* target = cellAt(cell);
    if (!target || board_.isOver()) return Dig::Ignored;
    const int column = view_.size.column(cell);
    const int row = view_.size.row(cell);
    // The first dig lays the mines even where it is ignored, as the round's does.
    board_.placeMinesIfNeeded(column, row);
    if (target->state != CellState::Closed) return Dig::Ignored;
    // Read before the touch, because the outcome is judged by the drop: 3 lives becoming 2 means a
    // mine.
    const int livesBefore = board_.lives();
    board_.touchCell(column, row, Tool::Dig);
    refreshView();
    return board_.lives() < livesBefore ? Dig::Mine : Dig::Opened;
}

bool PracticeBoard::flag(int cell) {
    const MineCell* target = cellAt(cell);
    if (!target || board_.isOver() || target->state != CellState::Closed) return false;
    board_.touchCell(view_.size.column(cell), view_.size.row(cell), Tool::Flag);
    refreshView();
    return true;
}

bool PracticeBoard::isMine(int cell) const {
    const MineCell* target = cellAt(cell);
    return target && target->isMine();
}

void PracticeBoard::refreshView() {
    board_.effects().clear();
    // Every cell is copied again, since one dig can open a region or close the whole board.
    view_.cells.resize(board_.cells().size());
    for (std::size_t k = 0; k < view_.cells.size(); ++k) {
        const MineCell& cell = board_.cells()[k];
        switch (cell.state) {
            case CellState::Opened:
                view_.cells[k] = static_cast<std::int8_t>(cell.value);
                break;
            case CellState::Flagged:
            case CellState::HintedMine:
                view_.cells[k] = solver::kKnownMine;
                break;
            // Any other state reads as closed, so the solver learns nothing more about it.
            default:
                view_.cells[k] = solver::kClosed;
                break;
        }
    }
}

std::vector<int> PracticeBoard::closedCells() const {
    std::vector<int> closed;
    for (int cell = 0; cell < view_.size.cells(); ++cell) {
        if (view_.cells[static_cast<std::size_t>(cell)] == solver::kClosed) closed.push_back(cell);
    }
    return closed;
}

}  // namespace online
