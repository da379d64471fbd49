// MatchCore: the match service's rules, free of sockets and the broker: quick matches by pool,
// invitations by short code, the rounds of a match, rematches, leaving, and the grace period of a
// dropped player. Each round's start gives each seat a seed for its mines; the players report
// their moves, which the service plays on each player's own board (Replay), and only the service
// tells the players counters, lives and how the round ended. Every request names its sender by the
// address the gateway stamped on it; a player reaches only its own match and speaks only as itself.
// The lobby (pools and codes) is shared with the other instances; each match is held by one
// instance, which hands its record to the store after every change, so another instance can
// adopt the match when this one dies.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/Lobby.h"
#include "server/MatchRecord.h"

namespace server {

struct CoreSettings {
    double graceSeconds = 20;    // a dropped player may rejoin within this
    double inviteSeconds = 600;  // a match code lives this long
    // Match codes this instance's players may hold open at once; more are refused ("codesfull").
    std::size_t inviteLimit = 20000;
    std::size_t bufferedLimit = 64;  // messages kept for a dropped player
    std::string instance = "m0";     // names this instance in match ids
};

class MatchCore {
  public:
    // Sends one object to a player's address.
    using Deliver = std::function<void(const std::string& address, const Json::Value& object)>;
    // The match's record after a change, or nullptr once it closed.
    using Persist = std::function<void(const std::string& id, const Json::Value* record)>;

    MatchCore(CoreSettings settings, Deliver deliver, Lobby& lobby);
    void setPersist(Persist persist) { persist_ = std::move(persist); }

    // A request from the player at `from` (the gateway's stamp, never the client's word).
    void handle(const std::string& from, const Json::Value& request, double now);
    // Grace periods and match codes that ran out by `now`.
    void tick(double now);

    // Takes over matches whose instance died, from their records: a seat whose gateway is not
    // alive is gone from `now` on, and its opponent is told. Returns how many it took.
    std::size_t adopt(const std::vector<Json::Value>& records, const Lobby::Alive& alive,
                      double now);
    // The gateways that died: their players' seats are gone from `now` on.
    void gatewaysLost(const Lobby::Alive& alive, double now);

    std::size_t matchCount() const { return matches_.size(); }
    // "beginner" or "regular": who may be paired with whom.
    static std::string poolOf(int mode);

  private:
    void quick(const std::string& from, const Json::Value& request);
    void invite(const std::string& from, const Json::Value& request, double now);
    void dispatch(const std::string& from, const Json::Value& request, double now);
    void lookup(const std::string& from, const Json::Value& request, double now);
    void accept(const std::string& from, const Json::Value& request, double now);
    // Give-up and rematch, the player's own choices.
    void relay(Match& match, int seat, const Json::Value& request);
    // A dig, flag, chord or hint the seat's device reported, played on the seat's own board.
    void move(Match& match, int seat, const Json::Value& request, double now);
    // The seat's board, made from its seed and its recorded moves when there is none yet.
    Replay& replayOf(Match& match, int seat);
    // Whether the match's boards lay their mines by the fair-start rule.
    static bool safeStartOf(const Match& match);
    // The round ends: `loser` lost it; `toLoser` and `toWinner` say so to each side.
    void decide(Match& match, int loser, const Json::Value& toLoser, const Json::Value& toWinner);
    void rejoin(const std::string& from, const Json::Value& request);
    void leave(Match& match, int seat);
    void gone(const std::string& from, double now);
    void seatGone(Match& match, int seat, double now);
    // Drops every trace of the address outside matches (queue, codes).
    void forget(const std::string& address);
    // Hands the records of the matches changed since the last call to the store.
    void persistChanged();

    std::optional<Player> playerOf(const std::string& from, const Json::Value& request) const;
    void startMatch(const Player& first, const Player& second, int mode);
    void startRound(Match& match);
    void toSeat(Match& match, int seat, const Json::Value& object);
    void closeMatch(const std::string& id);
    // The match and seat the address plays in, if any.
    std::optional<std::pair<Match*, int>> seatOf(const std::string& address);
    static std::string newCode();
    static int levelFor(int mode);

    CoreSettings settings_;
    double now_ = 0;  // the time of the request or tick being handled
    Deliver deliver_;
    Persist persist_;
    Lobby& lobby_;
    std::map<std::string, Match> matches_;
    std::map<std::string, std::string> matchOfAddress_;
    std::set<std::string> changed_;  // ids of matches changed or closed since the last persist
    // What this instance's own players wait for in the shared lobby: the pool, the code.
    std::map<std::string, std::string> poolOfAddress_;
    std::map<std::string, std::pair<std::string, double>> codeOfAddress_;  // code, expiry
};

}  // namespace server
