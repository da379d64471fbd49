// PracticeBoard: the numbered board table, mine laying, digging with the flood fill, flags and
// the board close after a mine.
#include "host/desktop/online/PracticeBoard.h"

#include <algorithm>
#include <numeric>

#include "game/board/BoardSize.h"

namespace online {

std::optional<PracticeBoard::Dimensions> PracticeBoard::dimensionsOf(int mapLevel) {
    const std::optional<BoardSize> size = BoardSize::ofNumberedBoard(mapLevel);
    if (!size) return std::nullopt;
    return Dimensions{size->columns, size->rows, size->mineCount};
}

PracticeBoard::PracticeBoard(Dimensions dimensions, int lives)
    : dims_(dimensions),
      layout_(solver::Size{dimensions.columns, dimensions.rows}),
      minesLeft_(dimensions.mines),
      lives_(lives) {
    view_.size = layout_.size();
    view_.cells.assign(static_cast<size_t>(view_.size.cells()), solver::kClosed);
    view_.mineCount = dimensions.mines;
}

void PracticeBoard::layMines(int avoid, std::mt19937& random) {
    std::vector<int> candidates(static_cast<size_t>(view_.size.cells()));
    std::iota(candidates.begin(), candidates.end(), 0);
    std::erase(candidates, avoid);
    std::shuffle(candidates.begin(), candidates.end(), random);
    const size_t mines = std::min(candidates.size(), static_cast<size_t>(dims_.mines));
    for (size_t i = 0; i < mines; ++i) layout_.setMine(candidates[i], true);
    numbers_ = layout_.numbers();
    minesLaid_ = true;
}

PracticeBoard::Dig PracticeBoard::dig(int cell, std::mt19937& random) {
    if (cell < 0 || cell >= view_.size.cells()) return Dig::Ignored;
    if (!minesLaid_) layMines(cell, random);
    if (view_.cells[static_cast<size_t>(cell)] != solver::kClosed) return Dig::Ignored;
    if (layout_.isMine(cell)) {
        --lives_;
        closeAll();
        return Dig::Mine;
    }
    for (int opened : solver::floodOpen(layout_, cell)) {
        std::int8_t& shown = view_.cells[static_cast<size_t>(opened)];
        // The flood stops at flags, as the game's does.
        if (shown != solver::kClosed) continue;
        shown = numbers_[static_cast<size_t>(opened)];
        ++opened_;
    }
    return Dig::Opened;
}

bool PracticeBoard::flag(int cell) {
    if (cell < 0 || cell >= view_.size.cells()) return false;
    std::int8_t& shown = view_.cells[static_cast<size_t>(cell)];
    if (shown != solver::kClosed) return false;
    shown = solver::kKnownMine;
    --minesLeft_;
    return true;
}

void PracticeBoard::closeAll() {
    std::fill(view_.cells.begin(), view_.cells.end(), solver::kClosed);
    opened_ = 0;
    minesLeft_ = dims_.mines;
}

std::vector<int> PracticeBoard::closedCells() const {
    std::vector<int> closed;
    for (int cell = 0; cell < view_.size.cells(); ++cell) {
        if (view_.cells[static_cast<size_t>(cell)] == solver::kClosed) closed.push_back(cell);
    }
    return closed;
}

}  // namespace online
