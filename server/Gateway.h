// Gateway: the match service's door for players. Game hosts connect over TCP and speak the line
// protocol; the gateway holds the broker connection for them, stamps every request with the
// sender's own address (a client never names itself), sends match messages only into the match
// that the service put that connection in, and enforces the line size, a per-player rate and a
// silence time-out. Replies from the service come back on the connection's address subject.
// Lobby requests go to this process's own instance of the service (the lobby itself is shared);
// a message into a match that no instance holds at that moment (its instance died and another is
// taking it over) comes back from the broker at once and is sent again until it is heard.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

struct GatewaySettings {
    std::string host = "127.0.0.1";
    int port = 0;                    // 0: any free port
    double silenceSeconds = 15;      // a client sends at least a ping within this
    double ratePerSecond = 20;       // requests a client may send on average
    double burst = 40;               // and at once
    std::size_t outLimit = 1 << 16;  // bytes waiting for a slow client before it is dropped
    double idleSeconds = 0.1;        // longest sleep without events: how soon a stop is seen
};

class Gateway {
  public:
    // `reply` is empty or the subject on which the broker says that nobody heard the message.
    using Publish = std::function<void(const std::string& subject, const std::string& reply,
                                       const std::string& data)>;

    // Subject of every address of this gateway, for the service's replies.
    static std::string addressSubject(const std::string& instance) {
        return "mg.gw." + instance + ".*";
    }
    static std::string lobbySubject(const std::string& instance) { return "mg.lobby." + instance; }
    static std::string matchSubject(const std::string& match) { return "mg.match." + match; }
    // Subject of the broker's word that a message into a match found nobody.
    static std::string bounceSubject(const std::string& instance) {
        return "mg.rt." + instance + ".*";
    }

    Gateway(GatewaySettings settings, std::string instance, Publish publish);
    ~Gateway();

    // Binds and listens; false (and *error) when the address cannot be bound.
    bool listen(std::string* error);
    int port() const { return port_; }
    // The loop: accepts, reads, writes and times out connections until `stop` is set.
    void run(const std::atomic<bool>& stop);

    // A reply of the service for the address `subject` names (any thread).
    void deliver(std::string_view subject, std::string_view data);
    // The broker went down or came back (any thread): every client is told.
    void brokerState(bool up);
    // Nobody heard the message sent with this reply subject (any thread): it is sent again.
    void bounced(std::string_view reply);

    std::size_t connectionCount() const;

  private:
    struct Connection;
    void accept(double now);
    void readFrom(Connection& c, double now);
    void onLine(Connection& c, std::string_view line, double now);
    void writeTo(Connection& c);
    void close(std::uint64_t id);
    void queueLine(Connection& c, std::string_view line);
    void markClosing(Connection& c);
    // Writes what other threads queued since the last turn of the loop (lock held).
    void flushQueued();
    // Marks the connections that stayed silent too long (lock held); run about once a second.
    void sweepSilent(double now);
    void wake();
    // Into a match: remembered for a while, so that it can be sent again when nobody heard it.
    void publishToMatch(const std::string& subject, const std::string& data, double firstSent);
    // Sends the messages whose next attempt is due and forgets those long past (lock held).
    void retryDue(double now);

    GatewaySettings settings_;
    std::string instance_;
    Publish publish_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> wakePending_{false};
    int port_ = 0;
    std::uint64_t nextId_ = 1;
    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Connection> connections_;
    // Connections with output that the loop has not tried to write yet, and connections to
    // close at the end of the loop's turn (both under the lock).
    std::vector<std::uint64_t> queued_;
    std::vector<std::uint64_t> closing_;
    // Messages into matches by reply number: those sent lately, and those to send again.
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

}  // namespace server
