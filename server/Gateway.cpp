// Gateway: each loop is an epoll set over its listening socket, its clients (edge-triggered,
// read and written until the socket would block) and a wake-up pipe, and routes requests by
// what the connection is allowed to reach. Each turn of a loop touches only the connections
// that had events or output, so its cost grows with the traffic, not with the number connected.
#include "server/Gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

#include "server/TlsServer.h"
#include "server/protocol/Wire.h"

namespace server {

namespace {

constexpr int kMaxEvents = 256;
// How often silent connections are looked for.
constexpr double kSweepSeconds = 1;
// Event tags of the descriptors that are not connections (connection ids count from 1).
constexpr std::uint64_t kListenTag = ~std::uint64_t{0};
constexpr std::uint64_t kWakeTag = kListenTag - 1;
constexpr std::uint64_t kWebListenTag = kListenTag - 2;
// Requests over the rate are dropped; this many drops close the connection.
constexpr int kDropLimit = 200;
// Lobby requests a young connection may have waiting; later ones are dropped.
constexpr std::size_t kHeldLimit = 4;
// Guess buckets of addresses that have been quiet this long are forgotten.
constexpr double kGuessMemorySeconds = 600;
// The broker says at once that nobody heard a message; one sent this long ago was heard.
constexpr double kHeardSeconds = 2;
// A match nobody holds is asked again this often, and given up after the longest takeover.
constexpr double kRetrySeconds = 0.25;
constexpr double kRetryForSeconds = 30;
// Game messages kept for a connection whose rejoin is not answered yet.
constexpr std::size_t kEarlyLimit = 64;

double secondsNow() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so differences between two
    // readings can be trusted as durations.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// "<instance>.<16 hex digits>": what match ids look like, so a rejoin names one subject only.
bool validMatchId(std::string_view id) {
    // The instance part has 1 to 16 characters. In "a1.0123456789abcdef" the dot is at 2 and the
    // size is 19, leaving 19 - 2 - 1 = 16 digits. A second dot would fail the hex check.
    const size_t dot = id.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 16 || id.size() - dot - 1 != 16) {
        return false;
    }
    const auto lowerAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    const auto hex = [](char c) { return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9'); };
    return std::all_of(id.begin(), id.begin() + dot, lowerAlnum) &&
           std::all_of(id.begin() + dot + 1, id.end(), hex);
}

// epoll hands the tag back with each event. Connections use their id, so an event for one already
// closed finds no entry instead of a stale pointer.
bool watch(int epollFd, int fd, std::uint32_t events, std::uint64_t tag) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = tag;
    return epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

class Gateway::Loop {
  public:
    struct Connection {
        std::uint64_t id = 0;
        int fd = -1;
        std::uint32_t ip = 0;
        SSL* ssl = nullptr;
        bool handshaking = false;
        // A browser's connection: what it reads and writes goes through its WebSocket session.
        std::unique_ptr<WebSocketSession> web;
        std::string address;
        std::string in;
        std::string out;
        double openedAt = 0;
        double lastHeard = 0;
        double tokens = 0;
        double refilledAt = 0;
        std::string match;  // the match the service put this connection in
        // A rejoin not answered yet: asked again every second, since a rejoin sent just as the
        // match's instance died reached nobody and nobody said so.
        std::string rejoin;
        std::string rejoinSubject;
        double rejoinUntil = 0;
        // Between a rejoin and its final answer (rejoined or nomatch) the game's messages wait
        // here instead of being refused for want of a match.
        bool rejoining = false;
        std::vector<std::string> early;
        std::vector<Json::Value>
            held;  // lobby requests waiting for the connection to be old enough
        int dropped = 0;
        bool closing = false;
        bool queued = false;  // listed in queued_
    };

    Loop(Gateway& gateway, std::size_t index) : gateway_(gateway) {
        epollFd_ = epoll_create1(EPOLL_CLOEXEC);
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            wakeRead_ = fds[0];
            wakeWrite_ = fds[1];
            watch(epollFd_, wakeRead_, EPOLLIN, kWakeTag);
        }
        nextId_ = index + 1;
        nextReply_ = index + 1;
    }
    ~Loop() {
        for (auto& [id, c] : connections_) {
            SSL_free(c.ssl);
            ::close(c.fd);
        }
        connections_.clear();
        if (listenFd_ >= 0) ::close(listenFd_);
        if (webListenFd_ >= 0) ::close(webListenFd_);
        if (epollFd_ >= 0) ::close(epollFd_);
        if (wakeRead_ >= 0) ::close(wakeRead_);
        if (wakeWrite_ >= 0) ::close(wakeWrite_);
    }

    // Binds to `where`'s port (0: any), sharing it with the other loops; the port bound, or -1.
    // `web`: the WebSocket listener.
    int listen(const sockaddr_in& where, bool web, std::string* error);
    void run(const std::atomic<bool>& stop);
    void deliver(std::uint64_t id, std::string_view op, std::string_view match,
                 std::string_view data);
    void brokerState(bool up);
    void bounced(std::uint64_t reply);
    std::size_t connectionCount() const {
        const std::lock_guard lock(mutex_);
        return connections_.size();
    }
    void wake();

  private:
    void accept(int listenFd, bool web, double now);
    // Lets the connection's WebSocket session speak for it.
    void startWebSession(Connection& c);
    void pauseAccepting(double now);
    void resumeAccepting();
    void readFrom(Connection& c, double now);
    // Reads what the socket (or the TLS session) has into `c.in`: the byte count, 0 when the
    // stream ended or failed, -1 when nothing more is there now.
    ssize_t readSome(Connection& c, char* buffer, std::size_t size);
    void takeLines(Connection& c, double now);
    void onLine(Connection& c, std::string_view line, double now);
    // The request wrapped with the sender's address, as the service takes it.
    static std::string envelopeOf(const Connection& c, const Json::Value& request) {
        Json::Value envelope(Json::objectValue);
        envelope["from"] = c.address;
        envelope["body"] = request;
        return wire::line(envelope);
    }
    void publishLobby(Connection& c, const Json::Value& request);
    void releaseHeld(double now);
    void writeTo(Connection& c);
    void close(std::uint64_t id);
    void queueLine(Connection& c, std::string_view line);
    void markClosing(Connection& c);
    void flushQueued();
    void sweepSilent(double now);
    // Into a match: remembered for a while, so that it can be sent again when nobody heard it
    // (lock held).
    void publishToMatch(const std::string& subject, const std::string& data, double firstSent);
    // Sends the messages whose next attempt is due and forgets those long past (lock held).
    void retryDue(double now);

    Gateway& gateway_;
    int listenFd_ = -1;
    int webListenFd_ = -1;
    int epollFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> wakePending_{false};
    std::uint64_t nextId_ = 1;
    double acceptPausedUntil_ = 0;  // 0: accepting
    mutable std::mutex mutex_;
    // Runs the WebSocket sessions' steps (under the lock); it outlives the connections.
    WebSocketEngine webEngine_;
    std::unordered_map<std::uint64_t, Connection> connections_;
    // Connections with output that the loop has not tried to write yet, and connections to
    // close at the end of the loop's turn (both under the lock).
    std::vector<std::uint64_t> queued_;
    std::vector<std::uint64_t> closing_;
    // Young connections with held lobby requests, in the order they opened (loop thread only).
    std::deque<std::pair<double, std::uint64_t>> held_;
    // Messages into matches by reply number (which, like a connection id, names this loop):
    // those sent lately, and those to send again (under the lock).
    struct Sent {
        std::string subject;
        std::string data;
        double firstSent = 0;
        double at = 0;
    };
    std::uint64_t nextReply_ = 1;
    std::map<std::uint64_t, Sent> sent_;
    std::vector<Sent> retries_;
};

Gateway::Gateway(GatewaySettings settings, std::string instance, Publish publish,
                 const TlsServer* tls)
    : settings_(std::move(settings)),
      instance_(std::move(instance)),
      publish_(std::move(publish)),
      tls_(tls) {
    const int threads = std::max(1, settings_.threads);
    for (int i = 0; i < threads; ++i) {
        loops_.push_back(std::make_unique<Loop>(*this, static_cast<std::size_t>(i)));
    }
}

Gateway::~Gateway() = default;

bool Gateway::listen(std::string* error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(settings_.port));
    if (inet_pton(AF_INET, settings_.host.c_str(), &address.sin_addr) != 1) {
        *error = "not an IPv4 address: " + settings_.host;
        return false;
    }
    for (auto& loop : loops_) {
        const int bound = loop->listen(address, false, error);
        if (bound < 0) return false;
        // The first loop may have been given any free port; the others share it.
        address.sin_port = htons(static_cast<uint16_t>(bound));
        port_ = bound;
    }
    if (settings_.webPort < 0) return true;
    address.sin_port = htons(static_cast<uint16_t>(settings_.webPort));
    if (inet_pton(AF_INET, settings_.webHost.c_str(), &address.sin_addr) != 1) {
        *error = "not an IPv4 address: " + settings_.webHost;
        return false;
    }
    for (auto& loop : loops_) {
        const int bound = loop->listen(address, true, error);
        if (bound < 0) return false;
        address.sin_port = htons(static_cast<uint16_t>(bound));
        webPort_ = bound;
    }
    return true;
}

void Gateway::run(const std::atomic<bool>& stop) {
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        threads.emplace_back([this, i, &stop] { loops_[i]->run(stop); });
    }
    loops_[0]->run(stop);
    for (auto& loop : loops_) loop->wake();
    for (std::thread& thread : threads) thread.join();
}

std::size_t Gateway::connectionCount() const {
    std::size_t count = 0;
    for (const auto& loop : loops_) count += loop->connectionCount();
    return count;
}

std::uint64_t Gateway::numberAfterLastDot(std::string_view subject) {
    const size_t dot = subject.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == subject.size()) return 0;
    std::uint64_t number = 0;
    for (char ch : subject.substr(dot + 1)) {
        if (ch < '0' || ch > '9' || number > (UINT64_MAX - 9) / 10) return 0;
        number = number * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return number;
}

void Gateway::deliver(std::string_view subject, std::string_view data) {
    const std::uint64_t id = numberAfterLastDot(subject);
    if (id == 0) return;
    const std::optional<Json::Value> reply = wire::parse(data.substr(0, data.find('\n')));
    if (!reply) return;
    loops_[(id - 1) % loops_.size()]->deliver(id, wire::text(*reply, "op"),
                                              wire::text(*reply, "match"), data);
}

void Gateway::bounced(std::string_view reply) {
    const std::uint64_t number = numberAfterLastDot(reply);
    if (number == 0) return;
    loops_[(number - 1) % loops_.size()]->bounced(number);
}

void Gateway::brokerState(bool up) {
    for (auto& loop : loops_) loop->brokerState(up);
}

bool Gateway::admit(std::uint32_t ip) {
    const std::lock_guard lock(limitsMutex_);
    std::size_t& fromHere = openByAddress_[ip];
    if (open_ >= settings_.maxConnections || fromHere >= settings_.maxPerAddress) {
        if (fromHere == 0) openByAddress_.erase(ip);
        return false;
    }
    ++open_;
    ++fromHere;
    return true;
}

void Gateway::release(std::uint32_t ip) {
    const std::lock_guard lock(limitsMutex_);
    --open_;
    const auto found = openByAddress_.find(ip);
    if (found != openByAddress_.end() && --found->second == 0) openByAddress_.erase(found);
}

bool Gateway::guess(std::uint32_t ip, double now) {
    const std::lock_guard lock(limitsMutex_);
    if (now - guessesSweptAt_ > kGuessMemorySeconds) {
        std::erase_if(guessesByAddress_, [&](const auto& entry) {
            return now - entry.second.refilledAt > kGuessMemorySeconds;
        });
        guessesSweptAt_ = now;
    }
    const auto refill = [now](Bucket& bucket, double rate, double burst) {
        bucket.tokens = std::min(burst, bucket.tokens + (now - bucket.refilledAt) * rate);
        bucket.refilledAt = now;
    };
    auto [own, fresh] = guessesByAddress_.try_emplace(ip, Bucket{settings_.guessBurst, now});
    refill(own->second, settings_.guessesPerMinute / 60, settings_.guessBurst);
    refill(totalGuesses_, settings_.totalGuessesPerSecond, settings_.totalGuessesPerSecond);
    if (own->second.tokens < 1 || totalGuesses_.tokens < 1) return false;
    own->second.tokens -= 1;
    totalGuesses_.tokens -= 1;
    return true;
}

int Gateway::Loop::listen(const sockaddr_in& where, bool web, std::string* error) {
    int& fd = web ? webListenFd_ : listenFd_;
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address = where;
    char host[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        *error = std::string("cannot listen on ") + host + ":" +
                 std::to_string(ntohs(where.sin_port)) + ": " + std::strerror(errno);
        return -1;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (epollFd_ < 0 || !watch(epollFd_, fd, EPOLLIN, web ? kWebListenTag : kListenTag)) {
        *error = std::string("cannot watch the listening socket: ") + std::strerror(errno);
        return -1;
    }
    return ntohs(address.sin_port);
}

void Gateway::Loop::wake() {
    // One byte per turn of the loop is enough: the loop clears the flag after emptying the pipe
    // and before it takes the lock and writes everything queued.
    if (wakePending_.exchange(true)) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void Gateway::Loop::run(const std::atomic<bool>& stop) {
    epoll_event events[kMaxEvents];
    double lastSweep = secondsNow();
    std::vector<std::uint64_t> closing;
    const GatewaySettings& settings = gateway_.settings_;
    while (!stop) {
        double sleep = settings.idleSeconds;
        const double before = secondsNow();
        if (acceptPausedUntil_ > 0) sleep = std::min(sleep, acceptPausedUntil_ - before);
        if (!held_.empty()) sleep = std::min(sleep, held_.front().first - before);
        {
            const std::lock_guard lock(mutex_);
            for (const Sent& s : retries_) sleep = std::min(sleep, s.at - before);
        }
        const int n =
            epoll_wait(epollFd_, events, kMaxEvents, std::max(0, static_cast<int>(sleep * 1000)));
        const double now = secondsNow();
        bool acceptReady = false;
        bool webAcceptReady = false;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kWakeTag) {
                // Empty the pipe before clearing the flag: a byte written after the flag is
                // cleared must stay in the pipe to wake the next turn.
                char drain[256];
                while (read(wakeRead_, drain, sizeof drain) > 0) {
                }
                wakePending_ = false;
            } else if (events[i].data.u64 == kListenTag) {
                acceptReady = true;
            } else if (events[i].data.u64 == kWebListenTag) {
                webAcceptReady = true;
            }
        }
        if (acceptPausedUntil_ > 0 && now >= acceptPausedUntil_) resumeAccepting();
        if (acceptReady) accept(listenFd_, false, now);
        if (webAcceptReady) accept(webListenFd_, true, now);
        {
            const std::lock_guard lock(mutex_);
            for (int i = 0; i < n; ++i) {
                const auto found = connections_.find(events[i].data.u64);
                if (found == connections_.end()) continue;
                Connection& c = found->second;
                const std::uint32_t happened = events[i].events;
                // A TLS session may need the socket's other direction for either.
                if ((happened & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) || c.handshaking ||
                    (c.ssl && (happened & EPOLLOUT))) {
                    readFrom(c, now);
                }
                if (!c.closing && !c.handshaking && ((happened & EPOLLOUT) || !c.out.empty())) {
                    writeTo(c);
                }
            }
            releaseHeld(now);
            // Replies queued since the sessions last ran are framed before they are written.
            webEngine_.poll();
            flushQueued();
            retryDue(now);
            if (now - lastSweep >= kSweepSeconds) {
                sweepSilent(now);
                lastSweep = now;
            }
            closing.swap(closing_);
        }
        for (std::uint64_t id : closing) close(id);
        closing.clear();
    }
}

void Gateway::Loop::pauseAccepting(double now) {
    // The listening sockets are level-triggered: left in the set they would wake every turn
    // while no descriptor is free.
    for (const auto& [fd, tag] :
         {std::pair{listenFd_, kListenTag}, {webListenFd_, kWebListenTag}}) {
        if (fd < 0) continue;
        epoll_event event{};
        event.data.u64 = tag;
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event);
    }
    acceptPausedUntil_ = now + gateway_.settings_.acceptPauseSeconds;
}

void Gateway::Loop::resumeAccepting() {
    for (const auto& [fd, tag] :
         {std::pair{listenFd_, kListenTag}, {webListenFd_, kWebListenTag}}) {
        if (fd < 0) continue;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = tag;
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event);
    }
    acceptPausedUntil_ = 0;
}

void Gateway::Loop::accept(int listenFd, bool web, double now) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (outOfDescriptors(errno)) pauseAccepting(now);
            return;
        }
        const std::uint32_t ip = ntohl(peer.sin_addr.s_addr);
        if (!gateway_.admit(ip)) {
            // Told plainly (a TLS client sees the handshake fail instead).
            if (!gateway_.tls_) {
                static constexpr std::string_view kFull = "{\"op\":\"full\"}\n";
                static constexpr std::string_view kWebFull =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n";
                const std::string_view full = web ? kWebFull : kFull;
                [[maybe_unused]] const ssize_t ignored =
                    ::send(fd, full.data(), full.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        SSL* ssl = nullptr;
        if (gateway_.tls_ && (ssl = gateway_.tls_->session(fd)) == nullptr) {
            ::close(fd);
            gateway_.release(ip);
            continue;
        }
        const std::lock_guard lock(mutex_);
        const std::uint64_t id = nextId_;
        nextId_ += gateway_.loops_.size();
        if (!watch(epollFd_, fd, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, id)) {
            SSL_free(ssl);
            ::close(fd);
            gateway_.release(ip);
            continue;
        }
        Connection& c = connections_[id];
        c.id = id;
        c.fd = fd;
        c.ip = ip;
        c.ssl = ssl;
        c.handshaking = ssl != nullptr;
        c.address = "mg.gw." + gateway_.instance_ + "." + std::to_string(id);
        c.openedAt = now;
        c.lastHeard = now;
        c.tokens = gateway_.settings_.burst;
        c.refilledAt = now;
        if (web) startWebSession(c);
    }
}

void Gateway::Loop::startWebSession(Connection& c) {
    const std::uint64_t id = c.id;
    // The session's calls come while the lock is held (on this loop's thread, or on the
    // broker's in deliver), and the connection may be gone by then.
    const auto find = [this, id]() -> Connection* {
        const auto found = connections_.find(id);
        return found == connections_.end() ? nullptr : &found->second;
    };
    c.web = std::make_unique<WebSocketSession>(
        webEngine_, gateway_.settings_.web,
        [this, find](std::string_view bytes) {
            Connection* c = find();
            if (c == nullptr) return;
            c->out.append(bytes);
            if (c->out.size() > gateway_.settings_.outLimit) markClosing(*c);
            if (!c->queued) {
                c->queued = true;
                queued_.push_back(c->id);
            }
        },
        [this, find](std::string_view text) {
            if (Connection* c = find()) onLine(*c, text, secondsNow());
        },
        [this, find] {
            Connection* c = find();
            if (c == nullptr) return;
            // Its last words (a refusal, a close frame) go out before the socket closes.
            if (!c->handshaking) writeTo(*c);
            markClosing(*c);
        });
}

ssize_t Gateway::Loop::readSome(Connection& c, char* buffer, std::size_t size) {
    if (!c.ssl) {
        for (;;) {
            const ssize_t n = read(c.fd, buffer, size);
            if (n > 0) return n;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
            return 0;
        }
    }
    if (c.handshaking) {
        const int done = SSL_do_handshake(c.ssl);
        if (done != 1) {
            const int why = SSL_get_error(c.ssl, done);
            return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE ? -1 : 0;
        }
        c.handshaking = false;
    }
    const int n = SSL_read(c.ssl, buffer, static_cast<int>(size));
    if (n > 0) return n;
    const int why = SSL_get_error(c.ssl, n);
    return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE ? -1 : 0;
}

void Gateway::Loop::readFrom(Connection& c, double now) {
    char buffer[4096];
    while (!c.closing) {
        const ssize_t n = readSome(c, buffer, sizeof buffer);
        if (n < 0) break;
        if (n == 0) {
            // The lines that came with the end of the stream (a last result, leaving) still
            // count; they were taken as they arrived.
            markClosing(c);
            break;
        }
        c.lastHeard = now;
        if (c.web) {
            c.web->received({buffer, static_cast<size_t>(n)});
            continue;
        }
        c.in.append(buffer, static_cast<size_t>(n));
        // Lines are taken as each piece arrives, so no more than one line's worth of bytes is
        // ever kept for a client, however much it sends at once.
        takeLines(c, now);
    }
}

void Gateway::Loop::takeLines(Connection& c, double now) {
    size_t start = 0;
    for (size_t end; (end = c.in.find('\n', start)) != std::string::npos; start = end + 1) {
        onLine(c, std::string_view(c.in).substr(start, end - start), now);
        if (c.closing) {
            c.in.clear();
            return;
        }
    }
    c.in.erase(0, start);
    // A line longer than the protocol allows is not a client of ours.
    if (c.in.size() > wire::kMaxLine) {
        c.in.clear();
        markClosing(c);
    }
}

void Gateway::Loop::onLine(Connection& c, std::string_view line, double now) {
    const GatewaySettings& settings = gateway_.settings_;
    if (line.size() > wire::kMaxLine) {
        markClosing(c);
        return;
    }
    c.tokens = std::min(settings.burst, c.tokens + (now - c.refilledAt) * settings.ratePerSecond);
    c.refilledAt = now;
    if (c.tokens < 1) {
        if (++c.dropped > kDropLimit) markClosing(c);
        return;
    }
    c.tokens -= 1;
    const std::optional<Json::Value> request = wire::parse(line);
    if (!request) return;
    const std::string op = wire::text(*request, "op");
    if (op == "ping") return queueLine(c, "{\"op\":\"pong\"}\n");
    if (op == "msg" || op == "move" || op == "leave") {
        if (c.match.empty() && c.rejoining) {
            if (c.early.size() < kEarlyLimit) c.early.push_back(envelopeOf(c, *request));
            return;
        }
        if (c.match.empty()) return queueLine(c, "{\"op\":\"nomatch\"}\n");
        return publishToMatch(matchSubject(c.match), envelopeOf(c, *request), now);
    }
    if (op == "rejoin") {
        const std::string match = wire::text(*request, "match");
        if (!validMatchId(match)) return queueLine(c, "{\"op\":\"nomatch\"}\n");
        c.rejoining = true;
        c.rejoin = envelopeOf(c, *request);
        c.rejoinSubject = matchSubject(match);
        c.rejoinUntil = now + kRetryForSeconds;
        return publishToMatch(c.rejoinSubject, c.rejoin, now);
    }
    if (op != "quick" && op != "invite" && op != "lookup" && op != "accept" && op != "cancel") {
        return;
    }
    if ((op == "lookup" || op == "accept") && !gateway_.guess(c.ip, now)) {
        return queueLine(c, "{\"op\":\"limited\"}\n");
    }
    if (now - c.openedAt < settings.liveSeconds) {
        if (c.held.empty()) held_.emplace_back(c.openedAt + settings.liveSeconds, c.id);
        if (c.held.size() < kHeldLimit) c.held.push_back(*request);
        return;
    }
    publishLobby(c, *request);
}

void Gateway::Loop::publishLobby(Connection& c, const Json::Value& request) {
    gateway_.publish_(lobbySubject(gateway_.instance_), "", envelopeOf(c, request));
}

void Gateway::Loop::publishToMatch(const std::string& subject, const std::string& data,
                                   double firstSent) {
    const std::uint64_t reply = nextReply_;
    nextReply_ += gateway_.loops_.size();
    sent_[reply] = {subject, data, firstSent, secondsNow()};
    gateway_.publish_(subject, "mg.rt." + gateway_.instance_ + "." + std::to_string(reply), data);
}

void Gateway::Loop::bounced(std::uint64_t reply) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = sent_.find(reply);
        if (found == sent_.end()) return;
        Sent again = std::move(found->second);
        sent_.erase(found);
        again.at = secondsNow() + kRetrySeconds;
        retries_.push_back(std::move(again));
    }
    wake();
}

void Gateway::Loop::retryDue(double now) {
    std::vector<Sent> due;
    std::erase_if(retries_, [&](Sent& s) {
        if (s.at > now) return false;
        if (now - s.firstSent < kRetryForSeconds) due.push_back(std::move(s));
        return true;
    });
    // Sent again in the order they were first sent.
    for (const Sent& s : due) publishToMatch(s.subject, s.data, s.firstSent);
    // Nobody can say any more that an old message was not heard.
    while (!sent_.empty() && now - sent_.begin()->second.at > kHeardSeconds) {
        sent_.erase(sent_.begin());
    }
}

void Gateway::Loop::releaseHeld(double now) {
    while (!held_.empty() && held_.front().first <= now) {
        const std::uint64_t id = held_.front().second;
        held_.pop_front();
        const auto found = connections_.find(id);
        if (found == connections_.end() || found->second.closing) continue;
        Connection& c = found->second;
        for (const Json::Value& request : c.held) publishLobby(c, request);
        c.held.clear();
    }
}

void Gateway::Loop::writeTo(Connection& c) {
    while (!c.out.empty()) {
        if (c.ssl) {
            const int n = SSL_write(c.ssl, c.out.data(), static_cast<int>(c.out.size()));
            if (n <= 0) {
                const int why = SSL_get_error(c.ssl, n);
                if (why != SSL_ERROR_WANT_WRITE && why != SSL_ERROR_WANT_READ) markClosing(c);
                return;
            }
            c.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        const ssize_t n = write(c.fd, c.out.data(), c.out.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) markClosing(c);
            return;
        }
        c.out.erase(0, static_cast<size_t>(n));
    }
    // Nothing waits: the capacity of a burst is given back.
    std::string().swap(c.out);
}

void Gateway::Loop::queueLine(Connection& c, std::string_view line) {
    if (c.web) {
        // One message a line, without its newline; the session frames it into `out`.
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        return c.web->send(line);
    }
    c.out.append(line);
    if (c.out.empty() || c.out.back() != '\n') c.out.push_back('\n');
    if (c.out.size() > gateway_.settings_.outLimit) markClosing(c);
    if (!c.queued) {
        c.queued = true;
        queued_.push_back(c.id);
    }
}

void Gateway::Loop::markClosing(Connection& c) {
    if (c.closing) return;
    c.closing = true;
    closing_.push_back(c.id);
}

void Gateway::Loop::flushQueued() {
    for (std::uint64_t id : queued_) {
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        found->second.queued = false;
        if (!found->second.closing && !found->second.handshaking) writeTo(found->second);
    }
    queued_.clear();
}

void Gateway::Loop::sweepSilent(double now) {
    for (auto& [id, c] : connections_) {
        if (now - c.lastHeard > gateway_.settings_.silenceSeconds) markClosing(c);
        // A browser that has not finished its handshake in time is not let hold a descriptor.
        if (c.web && !c.web->open() && now - c.openedAt > gateway_.settings_.handshakeSeconds) {
            markClosing(c);
        }
        if (!c.rejoin.empty() && now > c.rejoinUntil) c.rejoin.clear();
        // Without a reply subject: a copy that finds nobody is already being sent again.
        if (!c.rejoin.empty()) gateway_.publish_(c.rejoinSubject, "", c.rejoin);
    }
}

void Gateway::Loop::close(std::uint64_t id) {
    std::string address;
    std::string match;
    std::uint32_t ip = 0;
    {
        const std::lock_guard lock(mutex_);
        const auto found = connections_.find(id);
        if (found == connections_.end()) return;
        Connection& c = found->second;
        SSL_free(c.ssl);
        ::close(c.fd);
        address = c.address;
        match = c.match;
        ip = c.ip;
        connections_.erase(found);
    }
    gateway_.release(ip);
    // A descriptor is free again.
    if (acceptPausedUntil_ > 0) resumeAccepting();
    Json::Value envelope(Json::objectValue);
    envelope["from"] = address;
    envelope["body"]["op"] = "gone";
    // The own instance forgets the player's place in the lobby; the match's holder (which may be
    // another instance) starts the grace.
    const std::string line = wire::line(envelope);
    gateway_.publish_(lobbySubject(gateway_.instance_), "", line);
    if (!match.empty()) {
        const std::lock_guard lock(mutex_);
        publishToMatch(matchSubject(match), line, secondsNow());
    }
}

void Gateway::Loop::deliver(std::uint64_t id, std::string_view op, std::string_view match,
                            std::string_view data) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = connections_.find(id);
        if (found == connections_.end()) {
            // Paired (maybe by another instance) just after this player left: the match hears
            // at once that this seat is gone.
            if (op == "start" && validMatchId(match)) {
                Json::Value envelope(Json::objectValue);
                envelope["from"] = "mg.gw." + gateway_.instance_ + "." + std::to_string(id);
                envelope["body"]["op"] = "gone";
                publishToMatch(matchSubject(std::string(match)), wire::line(envelope),
                               secondsNow());
            }
            return;
        }
        Connection& c = found->second;
        // The service's word decides which match this connection may send into.
        if (op == "start" || op == "rejoined") c.match = match;
        if (op == "left" || op == "nomatch") c.match.clear();
        // Any answer ends the gateway's asking (the client itself asks again when seated).
        if (op == "rejoined" || op == "nomatch" || op == "seated") c.rejoin.clear();
        if (op == "rejoined" || op == "nomatch") c.rejoining = false;
        if (op == "rejoined") {
            for (const std::string& early : c.early) {
                publishToMatch(matchSubject(c.match), early, secondsNow());
            }
        }
        if (op == "rejoined" || op == "nomatch") c.early.clear();
        queueLine(c, data);
    }
    wake();
}

void Gateway::Loop::brokerState(bool up) {
    {
        const std::lock_guard lock(mutex_);
        for (auto& [id, c] : connections_) {
            queueLine(c, up ? "{\"op\":\"available\"}\n" : "{\"op\":\"unavailable\"}\n");
        }
    }
    wake();
}

}  // namespace server
