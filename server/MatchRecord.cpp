// MatchRecord: the records as JSON objects, read back with the same checks as anything from
// outside, since a record may have been written by another version of the service.
#include "server/MatchRecord.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace server {

namespace {

// Converts a Match with its two seats to a JSON object and back, and cuts the instance name out of
// gateway addresses and match ids. Going out, matchRecord fills the object and recordText prints
// one; coming in, parseRecord limits size and depth, then matchFromRecord builds the Match through
// readSeat and playerFromRecord. A seat's Replay is not stored: its seed and moves are, and
// MatchCore rebuilds the board from them. Nothing is kept between calls.
constexpr std::size_t kAddressPrefix = 6;  // "mg.gw."
// A match's record holds at most the buffered messages of both seats.
constexpr std::size_t kMaxRecord = 64 * 1024;

// Only the player and token are required; a missing flag or time reads as null, which gives false
// or 0.
bool readSeat(const Json::Value& record, Seat& seat) {
    const std::optional<Player> player = playerFromRecord(record["player"]);
    if (!player || !record["token"].isString()) return false;
    seat.player = *player;
    seat.token = record["token"].asString();
    seat.connected = record["connected"].asBool();
    seat.goneAt = record["goneAt"].asDouble();
    seat.reported = record["reported"].asBool();
    seat.rematch = record["rematch"].asBool();
    // Order matters: rejoin delivers these from the front.
    for (const Json::Value& message : record["buffered"]) {
        if (message.isObject()) seat.buffered.push_back(message);
    }
    if (record["decision"].isObject()) seat.decision = record["decision"];
    // Reads back the hex text matchRecord writes: "00000000000000ff" gives 255.
    seat.seed =
        record["seed"].isString() ? std::strtoull(record["seed"].asCString(), nullptr, 16) : 0;
    // Each move is one packed int, replayed in this order: tool 1, column 5, row 7 is 65536 + 1280
    // + 7 = 66823.
    for (const Json::Value& move : record["moves"]) {
        if (move.isInt()) seat.moves.push_back(move.asInt());
    }
    return true;
}

}  // namespace

std::optional<Json::Value> parseRecord(std::string_view text) {
    if (text.empty() || text.size() > kMaxRecord) return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // A record nests five deep (record, seats, seat, buffered, message), so 16 leaves room. Deeper
    // text makes the reader throw instead of returning false, hence the catch below.
    builder["stackLimit"] = 16;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) {
            return std::nullopt;
        }
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
    // A bare number or array is valid JSON too, but fields are looked up by key.
    if (!value.isObject()) return std::nullopt;
    return value;
}

std::string recordText(const Json::Value& record) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, record);
}

Json::Value playerRecord(const Player& player) {
    Json::Value record(Json::objectValue);
    record["address"] = player.address;
    record["name"] = player.name;
    record["country"] = player.country;
    // Left out when 0, which playerFromRecord restores for a missing field.
    if (player.safeStart != 0) record["safe_start"] = player.safeStart;
    return record;
}

std::optional<Player> playerFromRecord(const Json::Value& record) {
    if (!record.isObject() || !record["address"].isString() || !record["name"].isString() ||
        !record["country"].isString()) {
        return std::nullopt;
    }
    return Player{record["address"].asString(), record["name"].asString(),
                  record["country"].asString(),
                  record["safe_start"].isInt() ? record["safe_start"].asInt() : 0};
}

Json::Value matchRecord(const Match& match) {
    Json::Value record(Json::objectValue);
    record["id"] = match.id;
    record["mode"] = match.mode;
    record["level"] = match.level;
    record["round"] = match.round;
    record["roundStarted"] = match.roundStarted;
    // The position in the array is the seat number a player rejoins with, so the order must hold.
    for (const Seat& seat : match.seats) {
        Json::Value s(Json::objectValue);
        s["player"] = playerRecord(seat.player);
        s["token"] = seat.token;
        s["connected"] = seat.connected;
        s["goneAt"] = seat.goneAt;
        s["reported"] = seat.reported;
        s["rematch"] = seat.rematch;
        s["buffered"] = Json::Value(Json::arrayValue);
        for (const Json::Value& message : seat.buffered) s["buffered"].append(message);
        if (seat.decision.isObject()) s["decision"] = seat.decision;
        // Sixteen hex digits and the terminating null.
        char seed[17];
        std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(seat.seed));
        s["seed"] = seed;
        s["moves"] = Json::Value(Json::arrayValue);
        for (const int move : seat.moves) s["moves"].append(move);
        record["seats"].append(s);
    }
    return record;
}

std::optional<Match> matchFromRecord(const Json::Value& record) {
    if (!record.isObject() || !record["id"].isString() || !record["mode"].isInt() ||
        !record["level"].isInt() || !record["round"].isInt() || !record["seats"].isArray() ||
        record["seats"].size() != 2) {
        return std::nullopt;
    }
    Match match;
    match.id = record["id"].asString();
    match.mode = record["mode"].asInt();
    match.level = record["level"].asInt();
    match.round = record["round"].asInt();
    match.roundStarted = record["roundStarted"].asDouble();
    for (Json::ArrayIndex s = 0; s < 2; ++s) {
        // One unreadable seat rejects the whole match, and adopt then skips it.
        if (!readSeat(record["seats"][s], match.seats[s])) return std::nullopt;
    }
    return match;
}

// "mg.gw.g1.x" gives "g1"; another prefix, or no dot after the name, gives an empty string.
std::string instanceOfAddress(const std::string& address) {
    if (!address.starts_with("mg.gw.")) return "";
    const std::size_t dot = address.find('.', kAddressPrefix);
    return dot == std::string::npos ? "" : address.substr(kAddressPrefix, dot - kAddressPrefix);
}

// startMatch joins instance and random part with a dot, so "m0.3fa2" gives "m0". An instance name
// containing a dot would be cut short.
std::string instanceOfMatch(const std::string& id) {
    const std::size_t dot = id.find('.');
    return dot == std::string::npos ? "" : id.substr(0, dot);
}

}  // namespace server
