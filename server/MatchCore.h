// MatchCore: the match service's rules, free of sockets and the broker: quick matches by pool,
// invitations by short code, the relay between the two players of a match, rematches, leaving,
// and the grace period of a dropped player. Every request names its sender by the address the
// gateway stamped on it; a player reaches only its own match and speaks only as itself.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server {

struct CoreSettings {
    double graceSeconds = 20;        // a dropped player may rejoin within this
    double inviteSeconds = 600;      // a match code lives this long
    std::size_t bufferedLimit = 64;  // messages kept for a dropped player
    std::string instance = "m0";     // names this instance in match ids
};

class MatchCore {
  public:
    // Sends one object to a player's address.
    using Deliver = std::function<void(const std::string& address, const Json::Value& object)>;

    MatchCore(CoreSettings settings, Deliver deliver, std::uint64_t seed);

    // A request from the player at `from` (the gateway's stamp, never the client's word).
    void handle(const std::string& from, const Json::Value& request, double now);
    // Grace periods and match codes that ran out by `now`.
    void tick(double now);

    std::size_t matchCount() const { return matches_.size(); }
    std::size_t waitingCount() const { return waiting_.size(); }
    // "beginner" or "regular": who may be paired with whom.
    static std::string poolOf(int mode);

  private:
    struct Player {
        std::string address;
        std::string name;
        std::string country;
    };
    struct Seat {
        Player player;
        std::string token;
        bool connected = true;
        double goneAt = 0;
        bool reported = false;  // its own outcome of this round (4 or 5) came in
        bool rematch = false;
        std::deque<Json::Value> buffered;
    };
    struct Match {
        std::string id;
        int mode = 0;
        int level = 0;
        int round = 1;
        std::array<Seat, 2> seats;
        bool roundOver() const { return seats[0].reported && seats[1].reported; }
    };
    struct Waiting {
        Player player;
        std::string pool;
        int mode = 0;
    };
    struct Invite {
        Player player;
        int mode = 0;
        double expires = 0;
    };

    void quick(const std::string& from, const Json::Value& request);
    void invite(const std::string& from, const Json::Value& request, double now);
    void lookup(const std::string& from, const Json::Value& request);
    void accept(const std::string& from, const Json::Value& request);
    void relay(Match& match, int seat, const Json::Value& request);
    void rejoin(const std::string& from, const Json::Value& request);
    void leave(Match& match, int seat);
    void gone(const std::string& from, double now);
    // Drops every trace of the address outside matches (queue, codes).
    void forget(const std::string& address);

    std::optional<Player> playerOf(const std::string& from, const Json::Value& request) const;
    void startMatch(const Player& first, const Player& second, int mode);
    void startRound(Match& match);
    void toSeat(Match& match, int seat, const Json::Value& object);
    void closeMatch(const std::string& id);
    // The match and seat the address plays in, if any.
    std::optional<std::pair<Match*, int>> seatOf(const std::string& address);
    std::string randomHex(int bytes);
    std::string newCode();
    int levelFor(int mode);

    CoreSettings settings_;
    Deliver deliver_;
    std::mt19937_64 random_;
    std::map<std::string, Match> matches_;
    std::map<std::string, std::string> matchOfAddress_;
    std::vector<Waiting> waiting_;
    std::map<std::string, Invite> invites_;
};

}  // namespace server
