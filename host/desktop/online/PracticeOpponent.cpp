// PracticeOpponent: matching, the pace and mistakes of its play, and the messages it sends.
#include "host/desktop/online/PracticeOpponent.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"

namespace online {

namespace {

// The practice opponent is a program on this computer, and says so: its name reads as practice
// and it shows the neutral flag of no country.
constexpr const char* kPracticeName = "Practice";
constexpr const char* kPracticeCountry = "";

// The board of a map level the table does not know.
constexpr int kFallbackMapLevel = 3;

// Seconds a move found by each solver rule takes to see (single, pair, group, count), for the
// first move of a batch; the batch's further moves are quicker.
constexpr std::array<double, 4> kThinkSeconds = {1.6, 2.6, 3.6, 4.6};
constexpr double kFollowUpShare = 0.45;
// Each map level above the beginners' board is a little slower.
constexpr double kSlowerPerLevel = 0.2;
constexpr double kPauseChance = 0.06;
constexpr double kGuessSeconds = 5.0;
constexpr double kMisclickChance = 0.03;
constexpr double kMisclickPerLevel = 0.005;
// Out of logic with one life left, some players give up rather than guess.
constexpr double kGiveUpChance = 0.35;
// Delay of the answers a real opponent's game would send back (its next frames).
constexpr double kAnswerSeconds = 0.2;

}  // namespace

PracticeOpponent::PracticeOpponent(GameInbox& game, std::uint32_t seed)
    : game_(game), random_(seed) {}

double PracticeOpponent::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

bool PracticeOpponent::chance(double probability) {
    return uniform(0.0, 1.0) < probability;
}

void PracticeOpponent::send(int msg) {
    switch (msg) {
        case kMsgQuickMatch:
            // On the next tick: the game may not show a scene yet to start the round on.
            matchPending_ = true;
            return;
        case kMsgWon:  // the player cleared first: this side ends as lost
            if (phase_ == Phase::Playing) endRound(kMsgLost, kAnswerSeconds);
            return;
        case kMsgLost:    // the player lost its last life
        case kMsgGiveUp:  // or gave up: this side ends as won
            if (phase_ == Phase::Playing) endRound(kMsgWon, kAnswerSeconds);
            return;
        case kMsgRematch:
            if (phase_ == Phase::RoundOver && !rematchAt_) rematchAt_ = now_ + uniform(1.5, 3.0);
            return;
        case kMsgLeave:
            phase_ = Phase::Left;
            matchPending_ = false;
            rematchAt_.reset();
            plan_.clear();
            return;
        case kMsgInviteFriends:
        case kMsgInvitations:
        case kMsgAcceptInvitation:
            OnlineNotice::show("Invitations need a match server: set match_server in host.ini");
            return;
        default:
            return;
    }
}

void PracticeOpponent::send(int, int, int) {
    // The player's counter changes nothing in the opponent's play.
}

void PracticeOpponent::startMatch() {
    mode_ = game_.getMode();
    mapLevel_ = game_.getMapLevel();
    if (!BoardSize::ofNumberedBoard(mapLevel_)) mapLevel_ = kFallbackMapLevel;
    name_ = kPracticeName;
    country_ = kPracticeCountry;
    rematchAt_.reset();
    startRound();
}

void PracticeOpponent::startRound() {
    game_.receiveDataString(kMsgOpponentName, name_);
    game_.receiveDataString(kMsgOpponentCountry, country_);
    game_.gameStart({static_cast<std::int8_t>(mode_), static_cast<std::int8_t>(mapLevel_), 0});
    board_.emplace(*BoardSize::ofNumberedBoard(mapLevel_), random_());
    plan_.clear();
    firstCell_ = -1;
    reopenPending_ = false;
    pendingReport_.reset();
    rematchAt_.reset();
    phase_ = Phase::Playing;
    nextActionAt_ = now_ + kStartBannerSeconds + uniform(0.8, 2.0);
}

void PracticeOpponent::endRound(int reportedOutcome, double delay) {
    phase_ = Phase::RoundOver;
    plan_.clear();
    pendingReport_ = reportedOutcome;
    reportAt_ = now_ + delay;
}

void PracticeOpponent::tick(double now) {
    now_ = std::max(now_, now);
    if (matchPending_) {
        matchPending_ = false;
        startMatch();
    }
    if (pendingReport_ && now_ >= reportAt_) {
        game_.receiveData(*pendingReport_);
        pendingReport_.reset();
    }
    if (rematchAt_ && now_ >= *rematchAt_) startRound();
    while (phase_ == Phase::Playing && now_ >= nextActionAt_) play();
}

double PracticeOpponent::nextDue() const {
    double due = std::numeric_limits<double>::infinity();
    if (matchPending_) return now_;
    if (pendingReport_) due = std::min(due, reportAt_);
    if (rematchAt_) due = std::min(due, *rematchAt_);
    if (phase_ == Phase::Playing) due = std::min(due, nextActionAt_);
    return due;
}

void PracticeOpponent::reportCounter() {
    game_.receiveDataII(kMsgCounter, board_->minesLeft(), board_->lives());
}

double PracticeOpponent::thinkTime(int rule, bool firstOfBatch) {
    const size_t index = static_cast<size_t>(std::clamp(rule, 0, 3));
    double seconds = kThinkSeconds[index] * (firstOfBatch ? 1.0 : kFollowUpShare);
    seconds *= 1.0 + kSlowerPerLevel * std::max(0, mapLevel_ - kFallbackMapLevel);
    seconds *= uniform(0.7, 1.4);
    if (chance(kPauseChance)) seconds += uniform(2.0, 6.0);
    return seconds;
}

void PracticeOpponent::planMoves() {
    const solver::Moves moves = solver::nextMoves(board_->view());
    planRule_ = static_cast<int>(moves.rule);
    for (int cell : moves.mines) plan_.push_back({cell, true});
    for (int cell : moves.safe) plan_.push_back({cell, false});
    // A player works through what one look showed in no fixed order.
    std::shuffle(plan_.begin(), plan_.end(), random_);
}

void PracticeOpponent::play() {
    if (!board_->minesLaid() || reopenPending_) {
        // The first dig, or the dig that reopens the board after a mine: a cell known safe.
        reopenPending_ = false;
        if (firstCell_ < 0) {
            const solver::Size size = board_->view().size;
            firstCell_ =
                size.index(std::uniform_int_distribution<int>(1, size.columns - 2)(random_),
                           std::uniform_int_distribution<int>(1, size.rows - 2)(random_));
        }
        digCell(firstCell_);
        nextActionAt_ += thinkTime(0, true);
        return;
    }
    const bool freshLook = plan_.empty();
    if (freshLook) planMoves();
    if (plan_.empty()) {
        if (board_->lives() == 1 && chance(kGiveUpChance)) {
            game_.receiveData(kMsgGiveUp);
            endRound(kMsgLost, 0);
            return;
        }
        const std::vector<int> closed = board_->closedCells();
        digCell(closed[std::uniform_int_distribution<size_t>(0, closed.size() - 1)(random_)]);
        nextActionAt_ += kGuessSeconds * uniform(0.6, 1.6);
        return;
    }
    const Move move = plan_.front();
    plan_.pop_front();
    if (move.flag) {
        flagCell(move.cell);
    } else {
        digCell(misclicked(move.cell));
    }
    nextActionAt_ += thinkTime(planRule_, freshLook);
}

int PracticeOpponent::misclicked(int cell) {
    const double odds = kMisclickChance + kMisclickPerLevel * std::max(0, mapLevel_ - 3);
    if (!chance(odds)) return cell;
    const solver::Size size = board_->view().size;
    std::vector<int> around;
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int c = size.column(cell) + dc;
            const int r = size.row(cell) + dr;
            if ((dc == 0 && dr == 0) || !size.contains(c, r)) continue;
            const int neighbour = size.index(c, r);
            if (board_->view().cells[static_cast<size_t>(neighbour)] == solver::kClosed) {
                around.push_back(neighbour);
            }
        }
    }
    if (around.empty()) return cell;
    return around[std::uniform_int_distribution<size_t>(0, around.size() - 1)(random_)];
}

void PracticeOpponent::digCell(int cell) {
    const PracticeBoard::Dig result = board_->dig(cell);
    if (result == PracticeBoard::Dig::Mine) {
        reportCounter();
        plan_.clear();
        if (board_->lives() <= 0) {
            // The opponent's game ends as lost and reports it.
            endRound(kMsgLost, 0);
            return;
        }
        // Back to the remembered safe start once the shock has passed.
        reopenPending_ = true;
        nextActionAt_ += uniform(2.0, 4.0);
        return;
    }
    if (board_->cleared()) {
        endRound(kMsgWon, 0);
    }
}

void PracticeOpponent::flagCell(int cell) {
    if (board_->flag(cell)) reportCounter();
}

}  // namespace online
