// Replay: one player's round as the service plays it: the player's own board on the game's
// rules, its mines laid from the seat's seed around the player's first dig exactly as the
// player's device lays them, and every dig, flag, chord and hint the device reported played on
// it in order. The service decides counters, lives, the clear and the loss from this board alone.
// Each move carries when the device says it was made, in seconds since the device saw the round
// start; moves held up on the way (a broker that was away) and arriving together are judged by
// those times. A move that cannot be a player's (off the board, an unknown tool, made before an
// earlier move or later than the service's own clock allows), that was made faster than a person
// taps, or that was made after the round's time was up loses the round for its sender.
//
// Between moves the board is kept as bits: a mine bit and two state bits a cell, with the
// counter, the lives and how the round ended. A whole Board exists only while a move is played
// on it, so a service holding tens of thousands of rounds keeps a few hundred bytes for each.
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSize.h"

namespace server {

class Replay {
  public:
    enum class Verdict {
        kPlayed,      // the move was played
        kImpossible,  // not a move on this board
        kTooFast,     // over the rate a person taps at
        kLate,        // the round's time ran out
    };
    // Taps a person makes at most: a burst of this many, then this many each second.
    static constexpr double kMoveBurst = 12;
    static constexpr double kMovesPerSecond = 8;
    // The longest a round may last.
    static constexpr double kRoundSeconds = 3600;

    // The board of the numbered board `level` (clamped to the table), mines from `seed`, laid by
    // the fair-start rule with `safeStart` (the solver's generator, as the devices lay them).
    Replay(int level, std::uint64_t seed, double startedAt, bool safeStart = false);

    // How far a device's clock may run ahead of the service's.
    static constexpr double kClockSlack = 2;

    // Plays one reported move (tool as the game's Tool numbers) made at `madeAt`, seconds since
    // the round started, which reached the service at `now` (wall-clock seconds).
    Verdict play(int tool, int column, int row, double madeAt, double now);
    // The same without the time checks, for moves already accepted once (a record taken over).
    void replay(int tool, int column, int row);

    int minesLeft() const { return minesLeft_; }
    int lives() const { return lives_; }
    bool won() const { return over_ && won_; }
    bool lost() const { return over_ && !won_; }

  private:
    // The bit planes of the cells, each `words_` words long, cell k = column × rows + row.
    enum Plane { kMine, kOpened, kMarked, kPlanes };

    // The board as the bits leave it, ready for one move.
    Board unpack() const;
    // Keeps what the move left on `board`; an ended round keeps no cells.
    void pack(const Board& board);
    bool bit(Plane plane, std::size_t cell) const;

    BoardSize size_;
    std::uint64_t seed_;
    double startedAt_;
    double tokens_ = kMoveBurst;
    double lastMadeAt_ = 0;
    std::vector<std::uint64_t> bits_;
    std::size_t words_ = 0;
    int minesLeft_ = 0;
    int lives_ = Board::kStartLives;
    bool safeStart_;
    bool placed_ = false;
    bool over_ = false;
    bool won_ = false;
};

}  // namespace server
