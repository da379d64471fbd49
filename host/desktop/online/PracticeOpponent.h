// PracticeOpponent: the built-in opponent of online play when no match server is configured. It
// matches at once, plays its own board of the same map level with the logic solver at a human
// pace, and sends what a real opponent's game sends. It acts only in tick(), on the clock the
// desktop's frame loop gives it, so tests step it by hand.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

#include "host/desktop/online/OnlineService.h"
#include "host/desktop/online/PracticeBoard.h"

namespace online {

class GameInbox;

class PracticeOpponent : public OnlineService {
  public:
    enum class Phase {
        Idle,       // no match
        Playing,    // a round is on
        RoundOver,  // both sides may ask for a rematch
        Left,       // the player left the match
    };

    // Time from the start message until the game's board takes touches (its start banner).
    static constexpr double kStartBannerSeconds = 1.21;

    PracticeOpponent(GameInbox& game, std::uint32_t seed);

    // Messages of the player's game.
    void send(int msg) override;
    void send(int msg, int a, int b) override;

    // Acts on everything due by `now` (seconds of the frame clock, never going back).
    void tick(double now);
    // The frame-clock time of the next thing due (infinity when nothing is): a call of tick()
    // before then does nothing, unless a message came in since.
    double nextDue() const;

    Phase phase() const { return phase_; }
    // True between a quick-match request and the next tick, and while a match is on.
    bool busy() const {
        return matchPending_ || phase_ == Phase::Playing || phase_ == Phase::RoundOver;
    }
    const std::string& name() const { return name_; }
    const std::string& country() const { return country_; }
    int mapLevel() const { return mapLevel_; }
    // The opponent's board of the current round (nullopt before the first match).
    const std::optional<PracticeBoard>& board() const { return board_; }

  private:
    struct Move {
        int cell;
        bool flag;
    };

    void startMatch();
    void startRound();
    // The round is over for this side; its own outcome (4 or 5) goes out `delay` seconds later.
    void endRound(int reportedOutcome, double delay);
    void play();
    // Now and then a finger lands on a closed neighbour of the cell meant.
    int misclicked(int cell);
    void digCell(int cell);
    void flagCell(int cell);
    void planMoves();
    // Seconds a human would take for the next move of a batch found by `rule`.
    double thinkTime(int rule, bool firstOfBatch);
    double uniform(double low, double high);
    bool chance(double probability);
    void reportCounter();

    GameInbox& game_;
    std::mt19937 random_;
    Phase phase_ = Phase::Idle;
    double now_ = 0;
    double nextActionAt_ = 0;
    bool matchPending_ = false;
    std::optional<double> rematchAt_;
    std::optional<int> pendingReport_;
    double reportAt_ = 0;
    int mode_ = 0;
    int mapLevel_ = 0;
    std::string name_;
    std::string country_;
    std::optional<PracticeBoard> board_;
    std::deque<Move> plan_;
    int planRule_ = 0;
    int firstCell_ = -1;  // the first dig of the round, safe by construction
    bool reopenPending_ = false;
};

}  // namespace online
