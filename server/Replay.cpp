// Replay: the board set up as an online round's, the move checks, and the moves played.
#include "server/Replay.h"

#include <algorithm>

#include "game/board/BoardSize.h"

namespace server {

namespace {

BoardSize sizeOf(int level) {
    const int index = std::clamp(level, BoardSize::kFirstNumbered, BoardSize::kLastNumbered);
    return BoardSize::ofNumberedBoard(index).value_or(BoardSize{});
}

}  // namespace

Replay::Replay(int level, std::uint64_t seed, double startedAt)
    : board_(Board::Kind::Online, sizeOf(level), seed), startedAt_(startedAt) {
    board_.effects().clear();
}

Replay::Verdict Replay::play(int tool, int column, int row, double madeAt, double now) {
    if (tool < static_cast<int>(Tool::Dig) || tool > static_cast<int>(Tool::Hint) ||
        board_.getCell(column, row) == nullptr || madeAt < lastMadeAt_ ||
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
    board_.touchCell(column, row, static_cast<Tool>(tool));
    // Nothing here hands the effects on; only the board's state counts.
    board_.effects().clear();
}

}  // namespace server
