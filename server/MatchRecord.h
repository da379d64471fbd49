// MatchRecord: what the service knows of a player, a seat and a match, and the match's record
// in the shared state bucket. The record is the whole match: any instance that reads it can go on
// with the match from where its last owner left it.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Replay;

struct Player {
    std::string address;  // the gateway's address of the connection, "mg.gw.<instance>.<n>"
    std::string name;
    std::string country;
    int safeStart = 0;  // the fair-start rule the player's device offered (wire::kSafeStartRule)
};

struct Seat {
    Player player;
    std::string token;
    bool connected = true;
    double goneAt = 0;      // wall-clock seconds: another instance may run the grace
    bool reported = false;  // the service decided how this round ended for the seat
    bool rematch = false;
    std::deque<Json::Value> buffered;  // what waits for delivery while the seat is gone
    // What the seat was told of how this round ended (null while it goes on): told again when
    // the seat comes back or the match is taken over, in case it was lost on the way.
    Json::Value decision;
    std::uint64_t seed = 0;          // this round's mines, with the player's first dig
    std::vector<int> moves;          // this round's moves played, packed by packMove
    std::shared_ptr<Replay> replay;  // the round's board, made at the first move (not stored)
};

// One move as a seat's record keeps it.
inline int packMove(int tool, int column, int row) {
    return (tool << 16) | (column << 8) | row;
}

struct Match {
    std::string id;
    int mode = 0;
    int level = 0;
    int round = 1;
    double roundStarted = 0;  // wall-clock seconds
    std::array<Seat, 2> seats;
    bool roundOver() const { return seats[0].reported && seats[1].reported; }
};

// A record as stored (one JSON object, up to 64 KiB); nullopt for anything else.
std::optional<Json::Value> parseRecord(std::string_view text);
std::string recordText(const Json::Value& record);

Json::Value playerRecord(const Player& player);
std::optional<Player> playerFromRecord(const Json::Value& record);
Json::Value matchRecord(const Match& match);
// nullopt for a record that is not a match's.
std::optional<Match> matchFromRecord(const Json::Value& record);
// The instance part of a gateway address or a match id ("" when there is none).
std::string instanceOfAddress(const std::string& address);
std::string instanceOfMatch(const std::string& id);

}  // namespace server
