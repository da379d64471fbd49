// MatchClient: the socket thread, the mapping between game messages and protocol lines, and
// what the player is told when the match or the service goes away.
#include "host/desktop/online/MatchClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/director.h"
#include "game/host/GameManager.h"
#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"
#include "server/protocol/Wire.h"

namespace online {

namespace {

// Joins two threads: the game's calls to send() turn messages into protocol lines in outgoing_,
// and a socket thread running run() connects, writes those lines and hands replies to the game.
// What both sides use, such as the match, the round and the outgoing lines, is guarded by mutex_,
// while the socket and its two byte buffers belong to the socket thread until it is joined. A byte
// in a pipe wakes that thread when there is something new to send. troubleSince_ marks the start
// of an outage: the thread keeps reconnecting until the grace time has passed, then giveUp() ends
// the match.
constexpr int kPollMs = 100;
constexpr int kConnectTimeoutMs = 1000;
constexpr double kRetrySeconds = 1.0;
// The heartbeat stops when the game's frame loop has not run for this long.
constexpr double kFrameStaleSeconds = 10.0;
// queue() drops a request once this many lines wait; the lines put in front after a reconnection
// are not held to it.
constexpr std::size_t kOutgoingLimit = 64;
// Limits both the whole last flush and each wait within it, so a wait begun at 400 ms can still
// run to 900 ms.
constexpr int kFlushMs = 500;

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
        // Non-blocking on both ends: the drain loop in run() must stop once the pipe is empty, and
        // wake() must not hold up the game when it is full.
        fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
        fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
    }
    // Started last, because run() uses the pipe and the settings from its first pass.
    thread_ = std::thread([this] { run(); });
}

// The order matters: the flag and the wake-up end the loop without waiting out its poll, and only
// after the join may this thread use the socket and the buffers without the lock. The pipe closes
// last, since the loop polls it until then.
MatchClient::~MatchClient() {
    stop_ = true;
    wake();
    thread_.join();
    flushBeforeClose();
    disconnect();
    close(wakeRead_);
    close(wakeWrite_);
}

// Retry, grace, heartbeat and frame times are all seconds on this one scale, so they can be
// compared directly.
double MatchClient::sinceStart() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

// run() compares this stamp with its own time: with the last frame at 50 s, the pings stop from 60
// s on.
void MatchClient::frameTick() {
    lastFrame_ = sinceStart();
}

// A failed write to a full pipe can be ignored, because the bytes already in it wake the poll just
// as well.
void MatchClient::wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

// The caller holds mutex_. A request over the limit is dropped without notice.
void MatchClient::queue(const Json::Value& request) {
    if (outgoing_.size() < kOutgoingLimit) outgoing_.push_back(wire::line(request));
}

// Called by send() with mutex_ held. Setting wanted_ is what lets the socket thread open a
// connection, and busy_ makes a lost connection count as trouble before a match exists.
void MatchClient::request(const char* op) {
    Json::Value value = object(op);
    value["mode"] = game_.getMode();
    value["name"] = settings_.playerName;
    value["country"] = GameManager::getInstance()->getMyNationalCode();
    if (std::string_view(op) == "accept") value["code"] = acceptedCode_;
    // Kept so that run() can ask the lobby again after an outage that began before a match was
    // found.
    lobbyRequest_ = value;
    queue(value);
    wanted_ = true;
    busy_ = true;
}

void MatchClient::setInvitationCode(const std::string& code) {
    const std::lock_guard lock(mutex_);
    invitationCode_ = code;
}

// Used from the next lobby request on; one already stored in lobbyRequest_ keeps the name it was
// built with.
void MatchClient::setPlayerName(const std::string& name) {
    const std::lock_guard lock(mutex_);
    settings_.playerName = name;
}

// Messages that make no sense in the present state return early, with nothing queued and no
// wake-up. The lock is released before wake(), so the socket thread does not wake only to wait for
// it.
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
                // Unlike the lobby requests, a look-up sets neither busy_ nor lobbyRequest_, so it
                // is not repeated after a reconnection.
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
                // With match_ empty, later results, counters and a second leave are ignored.
                // wanted_ stays set, so the connection is kept for the next request.
                match_.clear();
                roundOn_ = false;
                busy_ = false;
                break;
            case kMsgWon:
            case kMsgLost:
            case kMsgGiveUp:
            case kMsgRematch: {
                if (match_.empty()) return;
                // The round is decided, so an opponent who leaves afterwards does not bring a
                // second ending.
                if (msg == kMsgWon || msg == kMsgLost) roundOn_ = false;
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
        // Only the counter carries two numbers; any other message, or one outside a match, is
        // dropped.
        if (msg != kMsgCounter || match_.empty()) return;
        Json::Value relay = object("msg");
        relay["n"] = msg;
        relay["a"] = a;
        relay["b"] = b;
        relay["round"] = round_;
        queue(relay);
    }
    wake();
}

// Called by run() with mutex_ held and no socket open. Returns true only with a connected socket
// in fd_.
bool MatchClient::connect() {
    // Splitting at the last colon keeps those of an IPv6 address in the host: "::1:7000" gives
    // "::1" and "7000".
    const size_t colon = settings_.server.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = settings_.server.substr(0, colon);
    const std::string port = settings_.server.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        // A non-blocking connect normally reports EINPROGRESS; its real outcome is read after the
        // poll below.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // A socket also becomes writable when connecting fails, so SO_ERROR has to confirm
        // success. Each address gets its own full timeout before the next is tried.
        if (poll(&p, 1, kConnectTimeoutMs) != 1 ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) return false;
    const int yes = 1;
    // The lines are short, and without this the system may hold one back to join it with later
    // ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    fd_ = fd;
    // Half a line left from the old connection would otherwise be glued to the first line of the
    // new one.
    in_.clear();
    return true;
}

// Runs after the socket thread has been joined, so it needs no lock. It does not connect: without
// an open socket the lines are discarded with the object.
void MatchClient::flushBeforeClose() {
    // What the game said last (a result, leaving the match) still reaches the service.
    for (const std::string& line : outgoing_) pending_ += line;
    outgoing_.clear();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kFlushMs);
    while (fd_ >= 0 && !pending_.empty() && Clock::now() < deadline) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, kFlushMs) != 1) break;
        const ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        pending_.erase(0, static_cast<size_t>(n));
    }
}

void MatchClient::disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

// The socket thread. Each pass handles the grace time and reconnecting, then sends, pings, waits
// in poll and reads; every wait is bounded, so the timed steps also run when nothing arrives.
void MatchClient::run() {
    double nextAttempt = 0;
    double lastPing = 0;
    std::string& pending = pending_;
    while (!stop_) {
        const double now = sinceStart();
        {
            const std::lock_guard lock(mutex_);
            // With a grace of 30 s and trouble since 100 s, the first pass after 130 s gives up.
            if (troubleSince_ && now - *troubleSince_ > settings_.graceSeconds) {
                giveUp("Match server unreachable");
                pending.clear();
            }
            if (wanted_ && fd_ < 0 && now >= nextAttempt) {
                nextAttempt = now + kRetrySeconds;
                if (connect()) {
                    // The rest of a half-sent line means nothing on a new connection.
                    pending.clear();
                    // Back in: into the match first, or ask the lobby again.
                    if (!match_.empty()) {
                        Json::Value rejoin = object("rejoin");
                        rejoin["match"] = match_;
                        rejoin["seat"] = seat_;
                        rejoin["token"] = token_;
                        // Goes in front because the service must know the seat before it gets the
                        // relays still waiting. troubleSince_ stays set until the "rejoined"
                        // reply, so the grace time keeps running.
                        outgoing_.push_front(wire::line(rejoin));
                    } else if (troubleSince_ && !lobbyRequest_.isNull()) {
                        outgoing_.push_front(wire::line(lobbyRequest_));
                        // No reply has to confirm a repeated lobby request, so the trouble ends
                        // here.
                        troubleSince_.reset();
                    }
                    if (!troubleSince_) lastPing = now;
                } else if (!troubleSince_) {
                    // Only the first failure sets the time; later ones must not extend the grace.
                    troubleSince_ = now;
                    OnlineNotice::show("Cannot reach the match server, retrying...", 0);
                }
            }
            // Lines stay in outgoing_ until the earlier bytes are gone. Those still there survive
            // a lost connection, while the bytes in pending are thrown away.
            if (fd_ >= 0 && pending.empty() && !outgoing_.empty()) {
                for (const std::string& line : outgoing_) {
                    if (debug_) std::fprintf(stderr, "match client: -> %s", line.c_str());
                    pending += line;
                }
                outgoing_.clear();
            }
        }
        if (fd_ >= 0 && !pending.empty()) {
            // The socket may take only part of the bytes, so just that part is erased.
            // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that would end
            // the process.
            const ssize_t n = ::send(fd_, pending.data(), pending.size(), MSG_NOSIGNAL);
            if (n > 0) pending.erase(0, static_cast<size_t>(n));
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) disconnect();
        }
        if (fd_ >= 0 && now - lastPing >= settings_.heartbeatSeconds &&
            now - lastFrame_ < kFrameStaleSeconds) {
            lastPing = now;
            // Sent on the next pass, as this pass has already done its sending.
            pending += wire::line(object("ping"));
        }
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd_, POLLIN, 0}};
        // Without a connection only the pipe is polled, and the zeroed revents of the second entry
        // make the pass end below.
        poll(fds, fd_ >= 0 ? 2 : 1, kPollMs);
        if (fds[0].revents & POLLIN) {
            char drain[64];
            // The pipe must be emptied, or poll would return at once on every pass.
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (fd_ < 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        // Zero bytes means the service closed the connection; EAGAIN and EINTR only mean there is
        // nothing to read yet.
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
            disconnect();
            pending.clear();
            const std::lock_guard lock(mutex_);
            // An idle client loses its connection silently, and trouble already noted keeps its
            // earlier start.
            if ((!match_.empty() || busy_) && !troubleSince_) {
                troubleSince_ = sinceStart();
                OnlineNotice::show("Connection to the match server lost, reconnecting...", 0);
            }
            continue;
        }
        if (n > 0) in_.append(buffer, static_cast<size_t>(n));
        // One read can hold several lines or part of one: after "x\ny\nz" two lines are handled
        // and "z" waits in in_ for its end.
        for (size_t end; (end = in_.find('\n')) != std::string::npos;) {
            const std::string line = in_.substr(0, end);
            in_.erase(0, end + 1);
            onLine(line);
        }
        // What is left has no line end yet; beyond the longest allowed line the connection is
        // dropped rather than letting the buffer grow.
        if (in_.size() > wire::kMaxLine) disconnect();
    }
}

// A line that does not parse is ignored. The lock covers the whole reply, because send() reads and
// changes the same match state on the game's side.
void MatchClient::onLine(const std::string& line) {
    if (debug_) std::fprintf(stderr, "match client: <- %s\n", line.c_str());
    const std::optional<Json::Value> reply = wire::parse(line);
    if (!reply) return;
    const std::lock_guard lock(mutex_);
    onReply(*reply);
}

// Runs on the socket thread with mutex_ held, so nothing in it may call send() directly.
void MatchClient::onReply(const Json::Value& reply) {
    const std::string op = wire::text(reply, "op");
    if (op == "start") {
        const std::string name = wire::text(reply, "name");
        const std::optional<std::string> country = wire::country(wire::text(reply, "country"));
        const std::optional<int> mode = wire::integer(reply, "mode", 0, 127);
        const std::optional<int> level = wire::integer(reply, "level", 1, 13);
        // Checked before any state changes, so a start without a usable mode or level leaves the
        // present match as it was.
        if (!mode || !level) return;
        match_ = wire::text(reply, "match");
        seat_ = wire::integer(reply, "seat", 0, 1).value_or(0);
        round_ = wire::integer(reply, "round", 1, 1 << 30).value_or(1);
        token_ = wire::text(reply, "token");
        roundOn_ = true;
        opponentDone_ = false;
        busy_ = true;
        troubleSince_.reset();
        OnlineNotice::clear();
        // The opponent's name and country go first, so the game has them when the round starts.
        game_.receiveDataString(kMsgOpponentName, wire::validName(name) ? name : "Player");
        game_.receiveDataString(kMsgOpponentCountry, country.value_or("none"));
        game_.gameStart({static_cast<std::int8_t>(*mode), static_cast<std::int8_t>(*level), 0});
        return;
    }
    if (op == "msg") {
        const std::optional<int> n = wire::integer(reply, "n", kMsgGiveUp, kMsgCounter);
        if (!n || match_.empty()) return;
        if (*n == kMsgCounter) {
            const auto a = wire::integer(reply, "a", -9999, 9999);
            const auto b = wire::integer(reply, "b", 0, kStartLives);
            // A counter with either number missing or out of range is dropped whole.
            if (a && b) game_.receiveDataII(kMsgCounter, *a, *b);
        } else if (*n == kMsgRematch) {
            OnlineNotice::show("Your opponent wants a rematch");
        } else {
            // The opponent's part in the round is over, so their leaving later is not delivered as
            // a give-up too.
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
    if (op == "reconnecting") return OnlineNotice::show("Your opponent is reconnecting...", 0);
    if (op == "back") return OnlineNotice::show("Your opponent is back");
    if (op == "rejoined") {
        // Ends the grace time that kept running since the connection was lost.
        troubleSince_.reset();
        return OnlineNotice::show("Back in the match");
    }
    if (op == "nomatch") {
        if (!match_.empty()) giveUp("The match server lost this match");
        return;
    }
    if (op == "unavailable") {
        // The connection itself still stands, but the same grace clock runs: without an
        // "available" in time, run() gives up the match.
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
        // Posting it also keeps send() from taking mutex_ while this reply still holds it.
        engine::Director::getInstance()->runOnMainThread([this] { send(kMsgAcceptInvitation); });
        return OnlineNotice::show("Invitation from " + (wire::validName(name) ? name : "Player") +
                                  ": joining the match");
    }
    if (op == "nocode") {
        return OnlineNotice::show("No invitation has the match code " + wire::text(reply, "code"));
    }
    if (op == "refused") {
        busy_ = false;
        return OnlineNotice::show("The match server refused the request");
    }
}

// The caller holds mutex_ on the socket thread. Clearing wanted_ stops the reconnecting until the
// player's next request, and emptying outgoing_ keeps lines of the dead match off a later
// connection.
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
