// Replay: the board set up as an online round's, the move checks, and the moves played on a
// board unpacked from the round's bits and packed again.
#include "server/Replay.h"

#include "game/board/SafeStart.h"
#include "solver/safe_start_mines.h"

#include <algorithm>
#include <span>
#include <utility>

namespace server {

namespace {

BoardSize sizeOf(int level) {
    const int index = std::clamp(level, BoardSize::kFirstNumbered, BoardSize::kLastNumbered);
    return BoardSize::ofNumberedBoard(index).value_or(BoardSize{});
}

constexpr std::size_t kWordBits = 64;

}  // namespace

Replay::Replay(int level, std::uint64_t seed, double startedAt, bool safeStart)
    : size_(sizeOf(level)),
      seed_(seed),
      startedAt_(startedAt),
      words_((static_cast<std::size_t>(size_.cells()) + kWordBits - 1) / kWordBits),
      minesLeft_(size_.mineCount),
      safeStart_(safeStart) {
    // The boards' fair-start generator is the solver's, as on the devices.
    static const bool installed = (SafeStart::install(&solver::safeStartMines), true);
    (void)installed;
    bits_.assign(words_ * kPlanes, 0);
}

Replay::Verdict Replay::play(int tool, int column, int row, double madeAt, double now) {
    if (tool < static_cast<int>(Tool::Dig) || tool > static_cast<int>(Tool::Hint) || column < 0 ||
        column >= size_.columns || row < 0 || row >= size_.rows || madeAt < lastMadeAt_ ||
        madeAt > now - startedAt_ + kClockSlack) {
        return Verdict::kImpossible;
    }
    if (madeAt > kRoundSeconds) return Verdict::kLate;
    tokens_ = std::min(kMoveBurst, tokens_ + (madeAt - lastMadeAt_) * kMovesPerSecond);
    lastMadeAt_ = madeAt;
    if (tokens_ < 1) return Verdict::kTooFast;
    tokens_ -= 1;
    replay(tool, column, row);
    return Verdict::kPlayed;
}

void Replay::replay(int tool, int column, int row) {
    // An ended round takes no more moves, as the board itself would refuse them.
    if (over_) return;
    Board board = unpack();
    board.touchCell(column, row, static_cast<Tool>(tool));
    pack(board);
}

bool Replay::bit(Plane plane, std::size_t cell) const {
    return (bits_[plane * words_ + cell / kWordBits] >> (cell % kWordBits)) & 1u;
}

Board Replay::unpack() const {
    BoardState state;
    state.columns = size_.columns;
    state.rows = size_.rows;
    state.mineCount = size_.mineCount;
    state.cellScale = size_.cellScale;
    state.maxZoom = size_.maxZoom;
    state.minesLeft = minesLeft_;
    state.minesPlaced = placed_;
    state.online = true;
    state.myLives = lives_;
    state.cells.resize(static_cast<std::size_t>(size_.cells()));
    for (std::size_t k = 0; k < state.cells.size(); ++k) {
        MineCell& cell = state.cells[k];
        if (bit(kMine, k)) cell.value = MineCell::kMine;
        const bool opened = bit(kOpened, k);
        if (bit(kMarked, k)) {
            cell.state = opened ? CellState::HintedMine : CellState::Flagged;
        } else {
            cell.state = opened ? CellState::Opened : CellState::Closed;
        }
    }
    // The placement generator starts from the seed each time: it is drawn from only once, when
    // the first dig or hint lays the mines.
    Board board(std::move(state), seed_);
    if (!placed_) board.seedPlacement(seed_, safeStart_);
    // The numbers and the cells' own coordinates follow from the mines.
    for (int c = 0; c < size_.columns; ++c) {
        for (int r = 0; r < size_.rows; ++r) board.initializeMineCell(c, r);
    }
    return board;
}

void Replay::pack(const Board& board) {
    minesLeft_ = board.minesLeft();
    lives_ = board.lives();
    placed_ = board.isMinesPlaced();
    over_ = board.isOver();
    won_ = board.isWon();
    if (over_) {
        // Nothing is played on an ended round; its cells (with the end's own states) are not
        // needed again.
        bits_.clear();
        bits_.shrink_to_fit();
        return;
    }
    std::fill(bits_.begin(), bits_.end(), 0);
    const std::span<const MineCell> cells = board.cells();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const MineCell& cell = cells[k];
        // A round still going has only these four states; the others are the end's.
        const bool opened = cell.state == CellState::Opened || cell.state == CellState::HintedMine;
        const bool marked = cell.state == CellState::Flagged || cell.state == CellState::HintedMine;
        const std::uint64_t mask = std::uint64_t{1} << (k % kWordBits);
        const std::size_t word = k / kWordBits;
        if (cell.isMine()) bits_[kMine * words_ + word] |= mask;
        if (opened) bits_[kOpened * words_ + word] |= mask;
        if (marked) bits_[kMarked * words_ + word] |= mask;
    }
}

}  // namespace server
