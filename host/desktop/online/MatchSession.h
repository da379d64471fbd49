// MatchSession: one player's side of a conversation with the match service, without the
// connection: the game's online messages become the service's requests, its replies become the
// game's incoming messages and the player's notices, and it keeps what a reconnect needs (the
// match, the seat and its token, the lobby request to ask again) and how long the service has
// been out of reach. The desktop's socket thread and the browser's WebSocket each drive one over
// their own connection. Not thread-safe: the owner serialises the calls.
#pragma once

#include <json/value.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "host/desktop/online/GameInbox.h"

namespace online {

class MatchSession {
  public:
    struct Settings {
        std::string playerName = "Player";
        double graceSeconds = 20;  // how long to try to get back into a match
    };
    struct Hooks {
        // Seconds on a steady clock.
        std::function<double()> now;
        // Ends the connection (the session gave up on the service).
        std::function<void()> disconnect;
        // Hands a message of the game back to the owner from the frame loop, where every other
        // request starts (an invitation found by a look-up is accepted so).
        std::function<void(int msg)> sendFromFrameLoop;
    };

    MatchSession(GameInbox& game, Settings settings, Hooks hooks);

    // The game's messages (send(msg, a, b): the move reports); true when a request was queued.
    bool send(int msg);
    bool send(int msg, int a, int b);
    void setInvitationCode(const std::string& code) { invitationCode_ = code; }
    void setPlayerName(const std::string& name) { settings_.playerName = name; }

    // One reply of the service.
    void onReply(const Json::Value& reply);
    // A connection was opened: into the match first, or the lobby asked again.
    void connected();
    // A connection could not be opened, or an open one ended.
    void connectFailed();
    void connectionLost();
    // Runs the clocks: gives up once the service has been out of reach for the grace, and asks
    // again (over an open connection) for a seat the service still held. True when it gave up.
    bool tick(bool connectionOpen);

    // The requests to send, one line each (newline included), in order; taken once.
    std::deque<std::string> takeOutgoing();
    bool hasOutgoing() const { return !outgoing_.empty(); }
    // A connection is needed.
    bool wanted() const { return wanted_; }
    // A match is on or being looked for.
    bool busy() const { return busy_; }
    bool troubled() const { return troubleSince_.has_value(); }

  private:
    void queue(const Json::Value& request);
    void request(const char* op);
    void onStart(const Json::Value& reply);
    std::string rejoinLine() const;
    // The service cannot be reached any more: tell the player and end a running round.
    void giveUp(const std::string& why);

    GameInbox& game_;
    Settings settings_;
    Hooks hooks_;
    std::deque<std::string> outgoing_;
    std::string invitationCode_;
    std::string acceptedCode_;
    Json::Value lobbyRequest_;  // asked again after a reconnect while no match is on
    std::string match_;
    int seat_ = 0;
    int round_ = 1;
    std::string token_;
    bool roundOn_ = false;       // a round is on and this side has not reported its outcome
    double roundStartedAt_ = 0;  // when this round's start came in
    bool opponentDone_ = false;  // the opponent's outcome of this round (2, 4 or 5) came in
    bool wanted_ = false;
    bool busy_ = false;
    std::optional<double> troubleSince_;  // out of reach (dropped or broker down) since
    // The seat still had a connection when this side asked for it back: asked again then.
    std::optional<double> rejoinAgainAt_;
};

}  // namespace online
