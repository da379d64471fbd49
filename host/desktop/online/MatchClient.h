// MatchClient: online play against real opponents through the match service's gateway. The
// game's messages become protocol lines and the service's lines the game's incoming messages
// (MatchSession). A socket thread keeps the connection: it reconnects and rejoins the match by
// itself after a drop, sends a heartbeat while the game's frame loop runs, and when the service
// stays out of reach for the grace period it ends the round with a clear notice instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "host/desktop/online/MatchSession.h"
#include "host/desktop/online/MatchTransport.h"
#include "host/desktop/online/OnlineService.h"

namespace online {

struct ClientSettings {
    std::string server;  // "host:port" of the gateway, or of several separated by commas
    TlsSettings tls;     // how the gateway's certificate is checked
    std::string playerName = "Player";
    double graceSeconds = 20;  // how long to try to get back into a match
    double heartbeatSeconds = 4;
};

class MatchClient : public OnlineService {
  public:
    MatchClient(GameInbox& game, ClientSettings settings);
    ~MatchClient() override;
    MatchClient(const MatchClient&) = delete;
    MatchClient& operator=(const MatchClient&) = delete;

    void send(int msg) override;
    void send(int msg, int a, int b) override;

    // The match code that message 15 looks up (a friend's invitation).
    void setInvitationCode(const std::string& code);
    // The name sent with the next requests.
    void setPlayerName(const std::string& name);
    // The game's frame loop is alive (the heartbeat stops when it hangs).
    void frameTick();
    // A match is on or being looked for.
    bool busy();

  private:
    using Clock = std::chrono::steady_clock;

    void run();
    bool connect();
    void disconnect();
    void flushBeforeClose();
    void onLine(const std::string& line);
    void wake();
    double sinceStart() const;

    ClientSettings settings_;
    const Clock::time_point started_ = Clock::now();
    const bool debug_;  // the protocol lines on stderr (MINEGRID_DEBUG)
    std::atomic<double> lastFrame_{0};
    std::atomic<bool> stop_{false};

    std::mutex mutex_;  // the session
    MatchSession session_;
    std::string lastConnectError_;  // shown once, not on every retry

    MatchTransport transport_;
    std::size_t nextServer_ = 0;  // the gateway tried next (socket thread only)
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string in_;
    std::string pending_;  // bytes of lines not yet written
    std::thread thread_;
};

}  // namespace online
