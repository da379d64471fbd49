// MatchClient: the socket thread, the mapping between game messages and protocol lines, and
// what the player is told when the match or the service goes away.
#include "host/desktop/online/MatchClient.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/director.h"
#include "game/board/SafeStart.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"
#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"
#include "server/protocol/Wire.h"

namespace online {

namespace {

constexpr int kPollMs = 100;
constexpr int kConnectTimeoutMs = 1000;
constexpr double kRetrySeconds = 1.0;
// The heartbeat stops when the game's frame loop has not run for this long.
constexpr double kFrameStaleSeconds = 10.0;
constexpr std::size_t kOutgoingLimit = 64;
constexpr int kFlushMs = 500;
// How soon a rejoin is asked again while the service still sees the old connection.
constexpr double kRejoinRetrySeconds = 1.0;

Json::Value object(const char* op) {
    Json::Value value(Json::objectValue);
    value["op"] = op;
    return value;
}

}  // namespace

MatchClient::MatchClient(GameInbox& game, ClientSettings settings)
    : game_(game),
      settings_(std::move(settings)),
      debug_(std::getenv("MINEGRID_DEBUG") != nullptr) {
    int fds[2];
    if (pipe(fds) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
        fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
    }
    thread_ = std::thread([this] { run(); });
}

MatchClient::~MatchClient() {
    stop_ = true;
    wake();
    thread_.join();
    flushBeforeClose();
    disconnect();
    close(wakeRead_);
    close(wakeWrite_);
}

double MatchClient::sinceStart() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

void MatchClient::frameTick() {
    lastFrame_ = sinceStart();
}

void MatchClient::wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void MatchClient::queue(const Json::Value& request) {
    if (outgoing_.size() < kOutgoingLimit) outgoing_.push_back(wire::line(request));
}

void MatchClient::request(const char* op) {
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

void MatchClient::setInvitationCode(const std::string& code) {
    const std::lock_guard lock(mutex_);
    invitationCode_ = code;
}

void MatchClient::setPlayerName(const std::string& name) {
    const std::lock_guard lock(mutex_);
    settings_.playerName = name;
}

void MatchClient::send(int msg) {
    {
        const std::lock_guard lock(mutex_);
        switch (msg) {
            case kMsgQuickMatch:
                request("quick");
                break;
            case kMsgInviteFriends:
                request("invite");
                break;
            case kMsgInvitations: {
                if (invitationCode_.empty()) {
                    OnlineNotice::show("No match code to look up");
                    return;
                }
                Json::Value lookup = object("lookup");
                lookup["code"] = invitationCode_;
                queue(lookup);
                wanted_ = true;
                break;
            }
            case kMsgAcceptInvitation:
                if (acceptedCode_.empty()) return;
                request("accept");
                break;
            case kMsgLeave:
                if (match_.empty()) return;
                queue(object("leave"));
                match_.clear();
                roundOn_ = false;
                busy_ = false;
                break;
            case kMsgWon:
            case kMsgLost:
                // The service decides the round from the moves; the game's own word is not sent.
                roundOn_ = false;
                return;
            case kMsgGiveUp:
            case kMsgRematch: {
                if (match_.empty()) return;
                Json::Value relay = object("msg");
                relay["n"] = msg;
                relay["round"] = round_;
                queue(relay);
                break;
            }
            default:
                return;
        }
    }
    wake();
}

void MatchClient::send(int msg, int a, int b) {
    {
        const std::lock_guard lock(mutex_);
        // The counter follows from the moves on the service's side; only the moves go out.
        if (msg != kMsgMove || match_.empty() || !roundOn_) return;
        Json::Value move = object("move");
        move["round"] = round_;
        move["tool"] = a;
        move["c"] = b / 256;
        move["r"] = b % 256;
        // When it was made: moves held up on the way are judged by it, not by when they arrive.
        move["t"] = static_cast<int>((sinceStart() - roundStartedAt_) * 1000);
        queue(move);
    }
    wake();
}

bool MatchClient::connect() {
    // Gateways of one service, separated by commas: a failed attempt moves on to the next, so a
    // player whose gateway died gets back into the match through another.
    std::vector<std::string> servers;
    for (size_t start = 0; start <= settings_.server.size();) {
        const size_t comma = std::min(settings_.server.find(',', start), settings_.server.size());
        if (comma > start) servers.push_back(settings_.server.substr(start, comma - start));
        start = comma + 1;
    }
    if (servers.empty()) return false;
    const std::string& server = servers[nextServer_ % servers.size()];
    std::string error;
    if (!transport_.open(server, settings_.tls, kConnectTimeoutMs, &error)) {
        ++nextServer_;
        // A certificate that does not hold is worth saying once; a server that is down is told
        // by the retry notice.
        if (error != lastConnectError_ && error.find("certificate") != std::string::npos) {
            OnlineNotice::show("Match server refused: " + error, 0);
        }
        lastConnectError_ = error;
        if (debug_) std::fprintf(stderr, "match client: %s\n", error.c_str());
        return false;
    }
    lastConnectError_.clear();
    in_.clear();
    return true;
}

std::string MatchClient::rejoinLine() const {
    Json::Value rejoin = object("rejoin");
    rejoin["match"] = match_;
    rejoin["seat"] = seat_;
    rejoin["token"] = token_;
    return wire::line(rejoin);
}

void MatchClient::flushBeforeClose() {
    // What the game said last (a result, leaving the match) still reaches the service.
    for (const std::string& line : outgoing_) pending_ += line;
    outgoing_.clear();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFlushMs);
    while (transport_.isOpen() && !pending_.empty() && Clock::now() < deadline) {
        pollfd p{transport_.fd(), POLLOUT, 0};
        if (poll(&p, 1, kFlushMs) != 1) break;
        const ssize_t n = transport_.send(pending_.data(), pending_.size());
        if (n == 0) break;
        if (n > 0) pending_.erase(0, static_cast<size_t>(n));
    }
}

void MatchClient::disconnect() {
    transport_.close();
    rejoinAgainAt_.reset();
}

void MatchClient::run() {
    double nextAttempt = 0;
    double lastPing = 0;
    std::string& pending = pending_;
    while (!stop_) {
        const double now = sinceStart();
        {
            const std::lock_guard lock(mutex_);
            if (troubleSince_ && now - *troubleSince_ > settings_.graceSeconds) {
                giveUp("Match server unreachable");
                pending.clear();
            }
            if (wanted_ && !transport_.isOpen() && now >= nextAttempt) {
                nextAttempt = now + kRetrySeconds;
                if (connect()) {
                    pending.clear();
                    // Back in: into the match first, or ask the lobby again.
                    if (!match_.empty()) {
                        outgoing_.push_front(rejoinLine());
                    } else if (troubleSince_ && !lobbyRequest_.isNull()) {
                        outgoing_.push_front(wire::line(lobbyRequest_));
                        troubleSince_.reset();
                    }
                    if (!troubleSince_) lastPing = now;
                } else if (!troubleSince_) {
                    troubleSince_ = now;
                    OnlineNotice::show("Cannot reach the match server, retrying...", 0);
                }
            }
            if (rejoinAgainAt_ && now >= *rejoinAgainAt_ && transport_.isOpen()) {
                rejoinAgainAt_.reset();
                if (!match_.empty()) outgoing_.push_front(rejoinLine());
            }
            if (transport_.isOpen() && pending.empty() && !outgoing_.empty()) {
                for (const std::string& line : outgoing_) {
                    if (debug_) std::fprintf(stderr, "match client: -> %s", line.c_str());
                    pending += line;
                }
                outgoing_.clear();
            }
        }
        if (transport_.isOpen() && !pending.empty()) {
            const ssize_t n = transport_.send(pending.data(), pending.size());
            if (n > 0) pending.erase(0, static_cast<size_t>(n));
            if (n == 0) disconnect();
        }
        if (transport_.isOpen() && now - lastPing >= settings_.heartbeatSeconds &&
            now - lastFrame_ < kFrameStaleSeconds) {
            lastPing = now;
            pending += wire::line(object("ping"));
        }
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {transport_.fd(), POLLIN, 0}};
        poll(fds, transport_.isOpen() ? 2 : 1, kPollMs);
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (!transport_.isOpen() || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        // Read until nothing is left (a TLS session may hold more than the socket shows), taking
        // the lines as they come so that no more than a line's worth is ever kept.
        bool ended = false;
        while (transport_.isOpen()) {
            const ssize_t n = transport_.receive(buffer, sizeof buffer);
            if (n < 0) break;
            if (n == 0) {
                ended = true;
                break;
            }
            in_.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = in_.find('\n')) != std::string::npos;) {
                const std::string line = in_.substr(0, end);
                in_.erase(0, end + 1);
                onLine(line);
            }
            if (in_.size() > wire::kMaxLine) {
                ended = true;
                break;
            }
        }
        if (ended && transport_.isOpen()) {
            disconnect();
            pending.clear();
            const std::lock_guard lock(mutex_);
            if ((!match_.empty() || busy_) && !troubleSince_) {
                troubleSince_ = sinceStart();
                OnlineNotice::show("Connection to the match server lost, reconnecting...", 0);
            }
        }
    }
}

void MatchClient::onLine(const std::string& line) {
    if (debug_) std::fprintf(stderr, "match client: <- %s\n", line.c_str());
    const std::optional<Json::Value> reply = wire::parse(line);
    if (!reply) return;
    const std::lock_guard lock(mutex_);
    onReply(*reply);
}

void MatchClient::onReply(const Json::Value& reply) {
    const std::string op = wire::text(reply, "op");
    if (op == "start") {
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
        roundStartedAt_ = sinceStart();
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
        return;
    }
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
        rejoinAgainAt_ = sinceStart() + kRejoinRetrySeconds;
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
        if (!troubleSince_) troubleSince_ = sinceStart();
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
        engine::Director::getInstance()->runOnMainThread([this] { send(kMsgAcceptInvitation); });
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
    if (op == "refused") {
        busy_ = false;
        return OnlineNotice::show("The match server refused the request");
    }
}

void MatchClient::giveUp(const std::string& why) {
    OnlineNotice::show(why, 0);
    // No winner can be told: the round ends as lost here, so no win is counted on a guess.
    if (roundOn_) game_.receiveData(kMsgWon);
    match_.clear();
    roundOn_ = false;
    busy_ = false;
    wanted_ = false;
    troubleSince_.reset();
    outgoing_.clear();
    disconnect();
}

}  // namespace online
