// MatchSession: the mapping between the game's online messages and the service's requests and
// replies, and what the player is told when the match or the service goes away.
#include "host/desktop/online/MatchSession.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "game/board/SafeStart.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"
#include "server/protocol/Wire.h"

namespace online {

namespace {

constexpr std::size_t kOutgoingLimit = 64;
// How soon a rejoin is asked again while the service still sees the old connection.
constexpr double kRejoinRetrySeconds = 1.0;

Json::Value object(const char* op) {
    Json::Value value(Json::objectValue);
    value["op"] = op;
    return value;
}

}  // namespace

MatchSession::MatchSession(GameInbox& game, Settings settings, Hooks hooks)
    : game_(game), settings_(std::move(settings)), hooks_(std::move(hooks)) {}

void MatchSession::queue(const Json::Value& request) {
    if (outgoing_.size() < kOutgoingLimit) outgoing_.push_back(wire::line(request));
}

std::deque<std::string> MatchSession::takeOutgoing() {
    return std::exchange(outgoing_, {});
}

void MatchSession::request(const char* op) {
    Json::Value value = object(op);
    value["mode"] = game_.getMode();
    value["name"] = settings_.playerName;
    value["country"] = GameManager::getInstance()->getMyNationalCode();
    if (std::string_view(op) == "accept") value["code"] = acceptedCode_;
    // With fair starts on, the match's boards use them when the opponent's device offers them
    // too; the start message says which rule the round follows.
    if (SafeStart::isEnabled() && SafeStart::isInstalled())
        value["safe_start"] = wire::kSafeStartRule;
    lobbyRequest_ = value;
    queue(value);
    wanted_ = true;
    busy_ = true;
}

bool MatchSession::send(int msg) {
    switch (msg) {
        case kMsgQuickMatch:
            request("quick");
            return true;
        case kMsgInviteFriends:
            request("invite");
            return true;
        case kMsgInvitations: {
            if (invitationCode_.empty()) {
                OnlineNotice::show("No match code to look up");
                return false;
            }
            Json::Value lookup = object("lookup");
            lookup["code"] = invitationCode_;
            queue(lookup);
            wanted_ = true;
            return true;
        }
        case kMsgAcceptInvitation:
            if (acceptedCode_.empty()) return false;
            request("accept");
            return true;
        case kMsgLeave:
            if (match_.empty()) return false;
            queue(object("leave"));
            match_.clear();
            roundOn_ = false;
            busy_ = false;
            return true;
        case kMsgWon:
        case kMsgLost:
            // The service decides the round from the moves; the game's own word is not sent.
            roundOn_ = false;
            return false;
        case kMsgGiveUp:
        case kMsgRematch: {
            if (match_.empty()) return false;
            Json::Value relay = object("msg");
            relay["n"] = msg;
            relay["round"] = round_;
            queue(relay);
            return true;
        }
        default:
            return false;
    }
}

bool MatchSession::send(int msg, int a, int b) {
    // The counter follows from the moves on the service's side; only the moves go out.
    if (msg != kMsgMove || match_.empty() || !roundOn_) return false;
    Json::Value move = object("move");
    move["round"] = round_;
    move["tool"] = a;
    move["c"] = b / 256;
    move["r"] = b % 256;
    // When it was made: moves held up on the way are judged by it, not by when they arrive.
    move["t"] = static_cast<int>((hooks_.now() - roundStartedAt_) * 1000);
    queue(move);
    return true;
}

std::string MatchSession::rejoinLine() const {
    Json::Value rejoin = object("rejoin");
    rejoin["match"] = match_;
    rejoin["seat"] = seat_;
    rejoin["token"] = token_;
    return wire::line(rejoin);
}

void MatchSession::connected() {
    // Back in: into the match first, or ask the lobby again.
    if (!match_.empty()) {
        outgoing_.push_front(rejoinLine());
    } else if (troubleSince_ && !lobbyRequest_.isNull()) {
        outgoing_.push_front(wire::line(lobbyRequest_));
        troubleSince_.reset();
    }
}

void MatchSession::connectFailed() {
    if (troubleSince_) return;
    troubleSince_ = hooks_.now();
    OnlineNotice::show("Cannot reach the match server, retrying...", 0);
}

void MatchSession::connectionLost() {
    rejoinAgainAt_.reset();
    if ((!match_.empty() || busy_) && !troubleSince_) {
        troubleSince_ = hooks_.now();
        OnlineNotice::show("Connection to the match server lost, reconnecting...", 0);
    }
}

bool MatchSession::tick(bool connectionOpen) {
    const double now = hooks_.now();
    if (troubleSince_ && now - *troubleSince_ > settings_.graceSeconds) {
        giveUp("Match server unreachable");
        return true;
    }
    if (rejoinAgainAt_ && now >= *rejoinAgainAt_ && connectionOpen) {
        rejoinAgainAt_.reset();
        if (!match_.empty()) outgoing_.push_front(rejoinLine());
    }
    return false;
}

void MatchSession::onStart(const Json::Value& reply) {
    const std::string name = wire::text(reply, "name");
    const std::optional<std::string> country = wire::country(wire::text(reply, "country"));
    const std::optional<int> mode = wire::integer(reply, "mode", 0, 127);
    const std::optional<int> level = wire::integer(reply, "level", 1, 13);
    if (!mode || !level) return;
    match_ = wire::text(reply, "match");
    seat_ = wire::integer(reply, "seat", 0, 1).value_or(0);
    round_ = wire::integer(reply, "round", 1, 1 << 30).value_or(1);
    token_ = wire::text(reply, "token");
    roundOn_ = true;
    roundStartedAt_ = hooks_.now();
    opponentDone_ = false;
    busy_ = true;
    troubleSince_.reset();
    OnlineNotice::clear();
    game_.receiveDataString(kMsgOpponentName, wire::validName(name) ? name : "Player");
    game_.receiveDataString(kMsgOpponentCountry, country.value_or("none"));
    std::vector<std::int8_t> start{static_cast<std::int8_t>(*mode),
                                   static_cast<std::int8_t>(*level), 0};
    // The round's mines come from the service's seed, so that it can replay the round.
    const std::string seed = wire::text(reply, "seed");
    if (seed.size() == 16 && seed.find_first_not_of("0123456789abcdef") == std::string::npos) {
        const std::uint64_t value = std::strtoull(seed.c_str(), nullptr, 16);
        for (int shift = 56; shift >= 0; shift -= 8) {
            start.push_back(static_cast<std::int8_t>((value >> shift) & 0xFF));
        }
        // The rule the service replays the board by, which only this device's offer let it
        // name.
        if (wire::integer(reply, "safe_start", 0, 1 << 20) == wire::kSafeStartRule) {
            start.push_back(NativeBridge::kSafeStartRule);
        }
    }
    game_.gameStart(start);
}

void MatchSession::onReply(const Json::Value& reply) {
    const std::string op = wire::text(reply, "op");
    if (op == "start") return onStart(reply);
    if (op == "msg") {
        const std::optional<int> n = wire::integer(reply, "n", kMsgGiveUp, kMsgCounter);
        if (!n || match_.empty()) return;
        if (*n == kMsgCounter) {
            const auto a = wire::integer(reply, "a", -9999, 9999);
            const auto b = wire::integer(reply, "b", 0, kStartLives);
            if (a && b) game_.receiveDataII(kMsgCounter, *a, *b);
        } else if (*n == kMsgRematch) {
            OnlineNotice::show("Your opponent wants a rematch");
        } else {
            // The service tells how a round ended again after a takeover or a rejoin, in case
            // the first word was lost: the round ends once.
            if (opponentDone_) return;
            const std::string forfeit = wire::text(reply, "forfeit");
            if (!forfeit.empty()) {
                OnlineNotice::show("Round lost: the match server refused a move (" + forfeit + ")",
                                   0);
            }
            opponentDone_ = true;
            game_.receiveData(*n);
        }
        return;
    }
    if (op == "left") {
        if (match_.empty()) return;
        OnlineNotice::show("Your opponent left the match", 0);
        // The one who stays wins a round that was still on for both.
        if (roundOn_ && !opponentDone_) game_.receiveData(kMsgGiveUp);
        match_.clear();
        roundOn_ = false;
        busy_ = false;
        return;
    }
    // The service's word on how this side's round ended, which the game has shown already.
    if (op == "outcome") return;
    if (op == "reconnecting") return OnlineNotice::show("Your opponent is reconnecting...", 0);
    if (op == "back") return OnlineNotice::show("Your opponent is back");
    if (op == "seated") {
        // The service has not seen the old connection go yet (it went without a word).
        rejoinAgainAt_ = hooks_.now() + kRejoinRetrySeconds;
        return;
    }
    if (op == "rejoined") {
        troubleSince_.reset();
        rejoinAgainAt_.reset();
        return OnlineNotice::show("Back in the match");
    }
    if (op == "nomatch") {
        if (!match_.empty()) giveUp("The match server lost this match");
        return;
    }
    if (op == "unavailable") {
        if (!troubleSince_) troubleSince_ = hooks_.now();
        return OnlineNotice::show("Match server unreachable, retrying...", 0);
    }
    if (op == "available") {
        troubleSince_.reset();
        return OnlineNotice::show("Match server back");
    }
    if (op == "code") {
        return OnlineNotice::show("Match code: " + wire::text(reply, "code"), 0);
    }
    if (op == "invited") {
        // Only the player's own look-up (message 15, the side bar's invitations) finds an
        // invitation, so it is taken at once, as picking it in an invitation list would. The
        // game's own invitation dialog would not open: the side bar has already set up an online
        // game, and the game drops invitations then. The accept goes through the main thread,
        // where every other request starts.
        acceptedCode_ = wire::text(reply, "code");
        const std::string name = wire::text(reply, "name");
        hooks_.sendFromFrameLoop(kMsgAcceptInvitation);
        return OnlineNotice::show("Invitation from " + (wire::validName(name) ? name : "Player") +
                                  ": joining the match");
    }
    if (op == "nocode") {
        return OnlineNotice::show("No invitation has the match code " + wire::text(reply, "code"));
    }
    if (op == "limited") {
        return OnlineNotice::show("Too many match codes tried: wait a minute and try again");
    }
    if (op == "full") return OnlineNotice::show("The match server is full, retrying...", 0);
    if (op == "codesfull") {
        busy_ = false;
        return OnlineNotice::show(
            "The match server has too many open match codes: try again in a few minutes");
    }
    if (op == "refused") {
        busy_ = false;
        return OnlineNotice::show("The match server refused the request");
    }
}

void MatchSession::giveUp(const std::string& why) {
    OnlineNotice::show(why, 0);
    // No winner can be told: the round ends as lost here, so no win is counted on a guess.
    if (roundOn_) game_.receiveData(kMsgWon);
    match_.clear();
    roundOn_ = false;
    busy_ = false;
    wanted_ = false;
    troubleSince_.reset();
    rejoinAgainAt_.reset();
    outgoing_.clear();
    hooks_.disconnect();
}

}  // namespace online
