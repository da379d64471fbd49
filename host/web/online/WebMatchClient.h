// WebMatchClient: online play in the browser against real opponents, through the match service's
// WebSocket listener: the same conversation as the desktop's client (MatchSession: quick match,
// invitations by match code, moves reported for the service to replay, the service's word on
// every round) over the page's WebSocket, one request or reply per message. A dropped connection
// is opened again and the match rejoined with the seat's token within the grace; a service that
// cannot be reached is said so on screen, and a round it cannot decide any more ends as lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/desktop/online/GameInbox.h"
#include "host/desktop/online/MatchSession.h"
#include "host/desktop/online/OnlineService.h"
#include "host/web/online/MatchSocket.h"

namespace online {

class WebMatchClient : public OnlineService {
  public:
    struct Settings {
        std::string server;  // the gateway's WebSocket address, "wss://host:port"
        std::string playerName = "Player";
        std::string invitationCode;  // a friend's match code, looked up by message 15
        double graceSeconds = 20;
        double heartbeatSeconds = 4;
    };

    // The client for the match service that the page's settings name (minegridSettings in
    // index.html: matchServer, playerName, matchCode); null when they name none.
    static std::unique_ptr<WebMatchClient> fromPageSettings(GameInbox& game);

    WebMatchClient(GameInbox& game, Settings settings);
    ~WebMatchClient() override;
    WebMatchClient(const WebMatchClient&) = delete;
    WebMatchClient& operator=(const WebMatchClient&) = delete;

    void send(int msg) override;
    void send(int msg, int a, int b) override;
    void screenShown(const std::string& name) override;
    void playerNamed(const std::string& name) override;

  private:
    // Round messages between a start message and the round's screen belong to the last round.
    class StartWatch : public GameInbox {
      public:
        explicit StartWatch(GameInbox& game) : game(game) {}
        void receiveData(int code) override { game.receiveData(code); }
        void receiveDataII(int code, int a, int b) override { game.receiveDataII(code, a, b); }
        void receiveDataString(int code, const std::string& text) override {
            game.receiveDataString(code, text);
        }
        void gameStart(const std::vector<std::int8_t>& bytes) override {
            roundShown = false;
            game.gameStart(bytes);
        }
        int getMode() override { return game.getMode(); }
        int getMapLevel() override { return game.getMapLevel(); }
        GameInbox& game;
        bool roundShown = true;
    };

    double now() const;
    bool stale(int msg) const;
    // Opens the connection when one is wanted and none is there, and writes what waits.
    void pump();
    // Runs every quarter second while a connection is wanted.
    void tick();
    void stopTicking();

    Settings settings_;
    StartWatch inbox_;
    MatchSession session_;
    MatchSocket socket_;
    long ticker_ = 0;            // the page's interval timer, 0 when none
    bool socketOpened_ = false;  // the socket of the last attempt opened
    double nextAttempt_ = 0;
    double lastPing_ = 0;
};

}  // namespace online
