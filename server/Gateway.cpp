// Gateway: an epoll loop over the listening socket, the clients (edge-triggered, read and
// written until the socket would block) and a wake-up pipe, and the routing of requests by what
// the connection is allowed to reach. Each turn of the loop touches only the connections that
// had events or output, so its cost grows with the traffic, not with the number connected.
#include "server/Gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "server/protocol/Wire.h"

namespace server {

struct Gateway::Connection {
    std::uint64_t id = 0;
    int fd = -1;
    std::string address;
    std::string in;
    std::string out;
    double lastHeard = 0;
    double tokens = 0;
    double refilledAt = 0;
    std::string match;  // the match the service put this connection in
    int dropped = 0;
    bool closing = false;
    bool queued = false;  // listed in queued_
};

namespace {

constexpr int kMaxEvents = 256;
// How often silent connections are looked for.
constexpr double kSweepSeconds = 1;
// Event tags of the two descriptors that are not connections (connection ids count from 1).
constexpr std::uint64_t kListenTag = ~std::uint64_t{0};
constexpr std::uint64_t kWakeTag = kListenTag - 1;
// Requests over the rate are dropped; this many drops close the connection.
constexpr int kDropLimit = 200;
// The broker says at once that nobody heard a message; one sent this long ago was heard.
constexpr double kHeardSeconds = 2;
// A match nobody holds is asked again this often, and given up after the longest takeover.
constexpr double kRetrySeconds = 0.25;
constexpr double kRetryForSeconds = 30;

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// "<instance>.<16 hex digits>": what match ids look like, so a rejoin names one subject only.
bool validMatchId(std::string_view id) {
    const size_t dot = id.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 16 || id.size() - dot - 1 != 16) {
        return false;
    }
    const auto lowerAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    const auto hex = [](char c) { return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9'); };
    return std::all_of(id.begin(), id.begin() + dot, lowerAlnum) &&
           std::all_of(id.begin() + dot + 1, id.end(), hex);
}

bool watch(int epollFd, int fd, std::uint32_t events, std::uint64_t tag) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = tag;
    return epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

Gateway::Gateway(GatewaySettings settings, std::string instance, Publish publish)
    : settings_(std::move(settings)), instance_(std::move(instance)), publish_(std::move(publish)) {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    int fds[2];
    if (pipe(fds) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        setNonBlocking(wakeRead_);
        setNonBlocking(wakeWrite_);
        watch(epollFd_, wakeRead_, EPOLLIN, kWakeTag);
    }
}

Gateway::~Gateway() {
    for (auto& [id, c] : connections_) ::close(c.fd);
    if (listenFd_ >= 0) ::close(listenFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

bool Gateway::listen(std::string* error) {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(settings_.port));
    if (inet_pton(AF_INET, settings_.host.c_str(), &address.sin_addr) != 1) {
        *error = "not an IPv4 address: " + settings_.host;
        return false;
    }
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        *error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) +
                 ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    setNonBlocking(listenFd_);
    if (epollFd_ < 0 || !watch(epollFd_, listenFd_, EPOLLIN, kListenTag)) {
        *error = std::string("cannot watch the listening socket: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::size_t Gateway::connectionCount() const {
    const std::lock_guard lock(mutex_);
    return connections_.size();
}

void Gateway::wake() {
    // One byte per turn of the loop is enough: the loop clears the flag after emptying the pipe
    // and before it takes the lock and writes everything queued.
    if (wakePending_.exchange(true)) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void Gateway::run(const std::atomic<bool>& stop) {
    epoll_event events[kMaxEvents];
    double lastSweep = secondsNow();
    std::vector<std::uint64_t> closing;
    double sleepSeconds = settings_.idleSeconds;
    while (!stop) {
        const int n =
            epoll_wait(epollFd_, events, kMaxEvents, static_cast<int>(sleepSeconds * 1000) + 1);
        const double now = secondsNow();
        bool acceptReady = false;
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
            }
        }
        if (acceptReady) accept(now);
        {
            const std::lock_guard lock(mutex_);
            for (int i = 0; i < n; ++i) {
                const auto found = connections_.find(events[i].data.u64);
                if (found == connections_.end()) continue;
                Connection& c = found->second;
                const std::uint32_t happened = events[i].events;
                if (happened & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) readFrom(c, now);
                if (!c.closing && (happened & EPOLLOUT)) writeTo(c);
            }
            flushQueued();
            retryDue(now);
            sleepSeconds = settings_.idleSeconds;
            for (const Sent& s : retries_) {
                sleepSeconds = std::max(0.0, std::min(sleepSeconds, s.at - now));
            }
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

void Gateway::flushQueued() {
    for (std::uint64_t id : queued_) {
        const auto found = connections_.find(id);
        if (found == connections_.end()) continue;
        found->second.queued = false;
        if (!found->second.closing) writeTo(found->second);
    }
    queued_.clear();
}

void Gateway::sweepSilent(double now) {
    for (auto& [id, c] : connections_) {
        if (now - c.lastHeard > settings_.silenceSeconds) markClosing(c);
    }
}

void Gateway::markClosing(Connection& c) {
    if (c.closing) return;
    c.closing = true;
    closing_.push_back(c.id);
}

void Gateway::accept(double now) {
    for (;;) {
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) return;
        setNonBlocking(fd);
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const std::lock_guard lock(mutex_);
        const std::uint64_t id = nextId_++;
        if (!watch(epollFd_, fd, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, id)) {
            ::close(fd);
            continue;
        }
        Connection& c = connections_[id];
        c.id = id;
        c.fd = fd;
        c.address = "mg.gw." + instance_ + "." + std::to_string(id);
        c.lastHeard = now;
        c.tokens = settings_.burst;
        c.refilledAt = now;
    }
}

void Gateway::readFrom(Connection& c, double now) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(c.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The lines that came with the end of the stream (a last result, leaving) still count.
            markClosing(c);
            break;
        }
        if (n < 0) break;
        c.in.append(buffer, static_cast<size_t>(n));
        c.lastHeard = now;
    }
    size_t start = 0;
    const bool ended = c.closing;
    for (size_t end; (end = c.in.find('\n', start)) != std::string::npos; start = end + 1) {
        onLine(c, std::string_view(c.in).substr(start, end - start), now);
        if (c.closing && !ended) return;
    }
    c.in.erase(0, start);
    // A line longer than the protocol allows is not a client of ours.
    if (c.in.size() > wire::kMaxLine) markClosing(c);
}

void Gateway::onLine(Connection& c, std::string_view line, double now) {
    if (line.size() > wire::kMaxLine) {
        markClosing(c);
        return;
    }
    c.tokens = std::min(settings_.burst, c.tokens + (now - c.refilledAt) * settings_.ratePerSecond);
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
    std::string subject;
    if (op == "msg" || op == "leave") {
        if (c.match.empty()) return queueLine(c, "{\"op\":\"nomatch\"}\n");
        subject = matchSubject(c.match);
    } else if (op == "rejoin") {
        const std::string match = wire::text(*request, "match");
        if (!validMatchId(match)) return queueLine(c, "{\"op\":\"nomatch\"}\n");
        subject = matchSubject(match);
    } else if (op == "quick" || op == "invite" || op == "lookup" || op == "accept" ||
               op == "cancel") {
        Json::Value envelope(Json::objectValue);
        envelope["from"] = c.address;
        envelope["body"] = *request;
        return publish_(lobbySubject(instance_), "", wire::line(envelope));
    } else {
        return;
    }
    Json::Value envelope(Json::objectValue);
    envelope["from"] = c.address;
    envelope["body"] = *request;
    publishToMatch(subject, wire::line(envelope), now);
}

void Gateway::publishToMatch(const std::string& subject, const std::string& data,
                             double firstSent) {
    const std::uint64_t reply = nextReply_++;
    sent_[reply] = {subject, data, firstSent, secondsNow()};
    publish_(subject, "mg.rt." + instance_ + "." + std::to_string(reply), data);
}

void Gateway::bounced(std::string_view reply) {
    const size_t dot = reply.rfind('.');
    if (dot == std::string_view::npos) return;
    std::uint64_t number = 0;
    for (char ch : reply.substr(dot + 1)) {
        if (ch < '0' || ch > '9') return;
        number = number * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    {
        const std::lock_guard lock(mutex_);
        const auto found = sent_.find(number);
        if (found == sent_.end()) return;
        Sent again = std::move(found->second);
        sent_.erase(found);
        again.at = secondsNow() + kRetrySeconds;
        retries_.push_back(std::move(again));
    }
    wake();
}

void Gateway::retryDue(double now) {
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

void Gateway::writeTo(Connection& c) {
    while (!c.out.empty()) {
        const ssize_t n = write(c.fd, c.out.data(), c.out.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) markClosing(c);
            return;
        }
        c.out.erase(0, static_cast<size_t>(n));
    }
}

void Gateway::queueLine(Connection& c, std::string_view line) {
    c.out.append(line);
    if (c.out.empty() || c.out.back() != '\n') c.out.push_back('\n');
    if (c.out.size() > settings_.outLimit) markClosing(c);
    if (!c.queued) {
        c.queued = true;
        queued_.push_back(c.id);
    }
}

void Gateway::close(std::uint64_t id) {
    std::string address;
    std::string match;
    {
        const std::lock_guard lock(mutex_);
        const auto found = connections_.find(id);
        if (found == connections_.end()) return;
        ::close(found->second.fd);
        address = found->second.address;
        match = found->second.match;
        connections_.erase(found);
    }
    Json::Value envelope(Json::objectValue);
    envelope["from"] = address;
    envelope["body"]["op"] = "gone";
    // The own instance forgets the player's place in the lobby; the match's holder (which may be
    // another instance) starts the grace.
    const std::string line = wire::line(envelope);
    publish_(lobbySubject(instance_), "", line);
    if (!match.empty()) {
        const std::lock_guard lock(mutex_);
        publishToMatch(matchSubject(match), line, secondsNow());
    }
}

void Gateway::deliver(std::string_view subject, std::string_view data) {
    const size_t dot = subject.rfind('.');
    if (dot == std::string_view::npos) return;
    std::uint64_t id = 0;
    for (char ch : subject.substr(dot + 1)) {
        if (ch < '0' || ch > '9') return;
        id = id * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    const std::optional<Json::Value> reply = wire::parse(data.substr(0, data.find('\n')));
    if (!reply) return;
    const std::string op = wire::text(*reply, "op");
    {
        const std::lock_guard lock(mutex_);
        const auto found = connections_.find(id);
        if (found == connections_.end()) {
            // Paired (maybe by another instance) just after this player left: the match hears
            // at once that this seat is gone.
            const std::string match = wire::text(*reply, "match");
            if (op == "start" && validMatchId(match)) {
                Json::Value envelope(Json::objectValue);
                envelope["from"] = std::string(subject);
                envelope["body"]["op"] = "gone";
                publishToMatch(matchSubject(match), wire::line(envelope), secondsNow());
            }
            return;
        }
        Connection& c = found->second;
        // The service's word decides which match this connection may send into.
        if (op == "start" || op == "rejoined") c.match = wire::text(*reply, "match");
        if (op == "left" || op == "nomatch") c.match.clear();
        queueLine(c, data);
    }
    wake();
}

void Gateway::brokerState(bool up) {
    {
        const std::lock_guard lock(mutex_);
        for (auto& [id, c] : connections_) {
            queueLine(c, up ? "{\"op\":\"available\"}\n" : "{\"op\":\"unavailable\"}\n");
        }
    }
    wake();
}

}  // namespace server
