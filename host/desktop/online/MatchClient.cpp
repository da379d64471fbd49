// MatchClient: the socket thread: connecting (to the next gateway after a failure), writing the
// session's lines, reading the service's, the heartbeat.
#include "host/desktop/online/MatchClient.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/director.h"
#include "host/desktop/online/OnlineNotice.h"
#include "server/protocol/Wire.h"

namespace online {

namespace {

// Bounds the sleep in run(): the retry time, the heartbeat and the session's grace period are
// checked about this often even when no byte arrives.
constexpr int kPollMs = 100;
constexpr int kConnectTimeoutMs = 1000;
constexpr double kRetrySeconds = 1.0;
// The heartbeat stops when the game's frame loop has not run for this long.
constexpr double kFrameStaleSeconds = 10.0;
constexpr int kFlushMs = 500;

}  // namespace

MatchClient::MatchClient(GameInbox& game, ClientSettings settings)
    : settings_(std::move(settings)),
      debug_(std::getenv("MINEGRID_DEBUG") != nullptr),
      session_(game, {settings_.playerName, settings_.graceSeconds},
               {[this] { return sinceStart(); }, [this] { disconnect(); },
                [this](int msg) {
                    // The session asks for this from onReply(), which runs with mutex_ held.
                    // send() locks the same non-recursive mutex, so calling it here directly would
                    // deadlock.
                    engine::Director::getInstance()->runOnMainThread([this, msg] { send(msg); });
                }}) {
    int fds[2];
    if (pipe(fds) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        // run() drains the pipe until a read finds nothing, which would hang on a blocking end. On
        // the write end, a full pipe must not hold up the caller of wake().
        fcntl(wakeRead_, F_SETFL, O_NONBLOCK);
        fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
    }
    // Started last, because run() uses the pipe and the session at once.
    thread_ = std::thread([this] { run(); });
}

MatchClient::~MatchClient() {
    // Set before wake(), so that the loop sees it when poll returns. The flush touches the session
    // and pending_ without the lock, so it has to follow the join, as does closing the pipe that
    // the thread polls.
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
    // A write that fails on a full pipe loses nothing: the bytes already there wake the thread.
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

bool MatchClient::busy() {
    const std::lock_guard lock(mutex_);
    return session_.busy();
}

void MatchClient::setInvitationCode(const std::string& code) {
    const std::lock_guard lock(mutex_);
    session_.setInvitationCode(code);
}

void MatchClient::setPlayerName(const std::string& name) {
    const std::lock_guard lock(mutex_);
    session_.setPlayerName(name);
}

void MatchClient::send(int msg) {
    bool queued = false;
    {
        const std::lock_guard lock(mutex_);
        queued = session_.send(msg);
    }
    if (queued) wake();
}

void MatchClient::send(int msg, int a, int b) {
    bool queued = false;
    {
        const std::lock_guard lock(mutex_);
        queued = session_.send(msg, a, b);
    }
    if (queued) wake();
}

bool MatchClient::connect() {
    // Gateways of one service, separated by commas: a failed attempt moves on to the next, so a
    // player whose gateway died gets back into the match through another.
    std::vector<std::string> servers;
    // Empty entries are skipped: "a:1,,b:2" gives "a:1" and "b:2". The last entry ends at the
    // string's size, and start then passes it and ends the loop.
    for (size_t start = 0; start <= settings_.server.size();) {
        const size_t comma = std::min(settings_.server.find(',', start), settings_.server.size());
        if (comma > start) servers.push_back(settings_.server.substr(start, comma - start));
        start = comma + 1;
    }
    if (servers.empty()) return false;
    // The index moves only on failure, so a reconnect first tries the gateway that last worked.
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
    // Half a line left from the old connection would otherwise be joined to the first line of the
    // new one.
    in_.clear();
    return true;
}

void MatchClient::flushBeforeClose() {
    // What the game said last (a result, leaving the match) still reaches the service.
    for (const std::string& line : session_.takeOutgoing()) pending_ += line;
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
}

void MatchClient::run() {
    double nextAttempt = 0;
    double lastPing = 0;
    std::string& pending = pending_;
    while (!stop_) {
        const double now = sinceStart();
        {
            const std::lock_guard lock(mutex_);
            // True means the session gave up and has closed the connection through its hook, so
            // the unsent bytes have nowhere to go.
            if (session_.tick(transport_.isOpen())) pending.clear();
            if (session_.wanted() && !transport_.isOpen() && now >= nextAttempt) {
                // Counted from the start of the attempt: one begun at 12.0 that takes a second to
                // fail may be followed by another on the next pass.
                nextAttempt = now + kRetrySeconds;
                if (connect()) {
                    pending.clear();
                    session_.connected();
                    if (!session_.troubled()) lastPing = now;
                } else {
                    session_.connectFailed();
                }
            }
            // Lines stay in the session until the previous batch is written. There they outlive a
            // dropped connection, and a rejoin can still be put ahead of them.
            if (transport_.isOpen() && pending.empty() && session_.hasOutgoing()) {
                for (const std::string& line : session_.takeOutgoing()) {
                    if (debug_) std::fprintf(stderr, "match client: -> %s", line.c_str());
                    pending += line;
                }
            }
        }
        if (transport_.isOpen() && !pending.empty()) {
            const ssize_t n = transport_.send(pending.data(), pending.size());
            if (n > 0) pending.erase(0, static_cast<size_t>(n));
            if (n == 0) disconnect();
        }
        // With a heartbeat of 4, a last ping at 20 and frames stopping at 21, pings still go out
        // at 24 and 28 but not at 32, when the last frame is 11 seconds old.
        if (transport_.isOpen() && now - lastPing >= settings_.heartbeatSeconds &&
            now - lastFrame_ < kFrameStaleSeconds) {
            lastPing = now;
            // Appended behind any unsent remainder, so it cannot split a line; the next pass
            // writes it.
            pending += "{\"op\":\"ping\"}\n";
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
        // Checked again each time, since a reply such as "nomatch" can make the session close the
        // connection from inside onLine().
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
            // Only an unfinished line is left here. One past the limit is treated like a lost
            // connection, which keeps in_ bounded.
            if (in_.size() > wire::kMaxLine) {
                ended = true;
                break;
            }
        }
        if (ended && transport_.isOpen()) {
            disconnect();
            pending.clear();
            const std::lock_guard lock(mutex_);
            session_.connectionLost();
        }
    }
}

void MatchClient::onLine(const std::string& line) {
    if (debug_) std::fprintf(stderr, "match client: <- %s\n", line.c_str());
    const std::optional<Json::Value> reply = wire::parse(line);
    if (!reply) return;
    // Taken per line, so run() must not hold it when calling here. The GameInbox calls made by the
    // session happen under this lock, on the socket thread, and must not call back into send() or
    // busy() directly.
    const std::lock_guard lock(mutex_);
    session_.onReply(*reply);
}

}  // namespace online
