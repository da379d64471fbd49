// Gateway: the match service's door for players. Game hosts connect over TCP (TLS unless the
// gateway listens on loopback only) and speak the line protocol; the gateway holds the broker
// connection for them, stamps every request with the sender's own address (a client never names
// itself), sends match messages only into the match that the service put that connection in,
// and enforces the line size, a per-player rate, a silence time-out, connection limits per
// address and in total, a cap on match-code guesses, and a short wait before a new connection's
// lobby requests count. Replies from the service come back on the connection's address subject.
// Lobby requests go to this process's own instance of the service (the lobby itself is shared);
// a message into a match that no instance holds at that moment (its instance died and another is
// taking it over) comes back from the broker at once and is sent again until it is heard.
// The connections are spread over several loops, each with its own listening socket on the same
// port (SO_REUSEPORT), its own epoll set and its own thread.
// Browsers connect to a second listener that speaks WebSocket (one request or reply per text
// message); past the handshake such a connection is served exactly as a line connection, with
// the same TLS, limits and routing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/WebSocketSession.h"

namespace server {

class TlsServer;

struct GatewaySettings {
    std::string host = "127.0.0.1";
    int port = 0;                        // 0: any free port
    int threads = 1;                     // loops, each with its own listening socket and thread
    double silenceSeconds = 15;          // a client sends at least a ping within this
    double ratePerSecond = 20;           // requests a client may send on average
    double burst = 40;                   // and at once
    std::size_t outLimit = 1 << 16;      // bytes waiting for a slow client before it is dropped
    double idleSeconds = 0.1;            // longest sleep without events: how soon a stop is seen
    std::size_t maxConnections = 50000;  // open at once, all addresses together
    std::size_t maxPerAddress = 64;      // open at once from one IP address
    // Lobby requests of a connection younger than this wait until it is this old (and are
    // dropped if it closes first), so connections that come and go are never paired.
    double liveSeconds = 1;
    // Match-code look-ups and accepts: per IP address (a bucket of `guessBurst` refilled at
    // `guessesPerMinute`) and for the whole gateway (`totalGuessesPerSecond`).
    double guessesPerMinute = 10;
    double guessBurst = 10;
    double totalGuessesPerSecond = 100;
    // How long accepting pauses after the process ran out of descriptors.
    double acceptPauseSeconds = 0.1;
    // The WebSocket listener (webPort -1: none; 0: any free port), the pages it serves and the
    // limits of its handshake. A connection whose handshake (TLS and HTTP) has not ended this
    // long after it opened is closed.
    std::string webHost = "127.0.0.1";
    int webPort = -1;
    WebSocketLimits web;
    double handshakeSeconds = 5;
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

    // `tls` null: plain TCP. The gateway keeps the pointer; it must outlive the gateway.
    Gateway(GatewaySettings settings, std::string instance, Publish publish,
            const TlsServer* tls = nullptr);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // Binds and listens; false (and *error) when the address cannot be bound.
    bool listen(std::string* error);
    int port() const { return port_; }
    // The WebSocket listener's port; -1 without one.
    int webPort() const { return webPort_; }
    // The loops: accept, read, write and time out connections until `stop` is set. The first
    // loop runs on the calling thread, the others on threads of their own.
    void run(const std::atomic<bool>& stop);

    // A reply of the service for the address `subject` names (any thread).
    void deliver(std::string_view subject, std::string_view data);
    // The broker went down or came back (any thread): every client is told.
    void brokerState(bool up);
    // Nobody heard the message sent with this reply subject (any thread): it is sent again.
    void bounced(std::string_view reply);

    std::size_t connectionCount() const;

  private:
    class Loop;
    // The number at the end of an address or reply subject; 0 when there is none.
    static std::uint64_t numberAfterLastDot(std::string_view subject);
    friend class Loop;
    struct Bucket {
        double tokens = 0;
        double refilledAt = 0;
    };

    // Counts a new connection from `ip`; false when a limit is reached.
    bool admit(std::uint32_t ip);
    void release(std::uint32_t ip);
    // Takes one match-code guess from the address's bucket and the gateway's; false when
    // either is empty.
    bool guess(std::uint32_t ip, double now);

    GatewaySettings settings_;
    std::string instance_;
    Publish publish_;
    const TlsServer* tls_;
    int port_ = 0;
    int webPort_ = -1;
    std::vector<std::unique_ptr<Loop>> loops_;

    std::mutex limitsMutex_;  // everything below
    std::size_t open_ = 0;
    std::unordered_map<std::uint32_t, std::size_t> openByAddress_;
    std::unordered_map<std::uint32_t, Bucket> guessesByAddress_;
    Bucket totalGuesses_;
    double guessesSweptAt_ = 0;
};

}  // namespace server
