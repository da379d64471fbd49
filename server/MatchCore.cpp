// MatchCore: the request handlers, pairing, the relay and its checks, and the timers.
#include "server/MatchCore.h"

#include <algorithm>
#include <cstdio>

#include "server/Replay.h"
#include "server/Secrets.h"
#include "server/protocol/Wire.h"

namespace server {

namespace {

constexpr int kBeginnerMode = 20;
constexpr int kBeginnerLevel = 3;
constexpr int kFirstRegularLevel = 4;
constexpr int kLastRegularLevel = 6;
// Game messages a player may send into its match.
constexpr int kGiveUp = 2;
constexpr int kRematch = 3;
constexpr int kWon = 4;
constexpr int kLost = 5;
constexpr int kCounter = 6;
// Unambiguous letters and digits for match codes a person reads out: 32^8 (about 1.1e12)
// codes, against the gateway's cap on look-ups.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr std::size_t kCodeLength = 8;
// Bytes of a match id's random part and of a seat token.
constexpr std::size_t kMatchIdBytes = 8;
constexpr std::size_t kTokenBytes = 16;

Json::Value object(const char* op) {
    Json::Value value(Json::objectValue);
    value["op"] = op;
    return value;
}

// Same length and same bytes, without stopping at the first difference.
bool sameSecret(const std::string& a, const std::string& b) {
    // Tokens from startMatch have 32 characters, so an empty or shortened one ends here.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // XOR gives zero only for equal bytes, and OR keeps a bit once it is set: 'a' against 'b'
        // leaves 3, which later equal bytes cannot clear.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// The service's word to a player on how its own round ended.
Json::Value outcome(bool won) {
    Json::Value value = object("outcome");
    value["won"] = won;
    return value;
}

std::string hexOf(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool validCode(const std::string& code) {
    return code.size() == kCodeLength && code.find_first_not_of(kCodeAlphabet) == std::string::npos;
}

}  // namespace

MatchCore::MatchCore(CoreSettings settings, Deliver deliver, Lobby& lobby)
    : settings_(std::move(settings)), deliver_(std::move(deliver)), lobby_(lobby) {}

// Pairing goes by pool and not by exact mode: players asking for modes 5 and 7 can meet, while
// mode 20 meets only mode 20.
std::string MatchCore::poolOf(int mode) {
    return mode == kBeginnerMode ? "beginner" : "regular";
}

std::string MatchCore::newCode() {
    return randomText(kCodeAlphabet, kCodeLength);
}

int MatchCore::levelFor(int mode) {
    if (mode == kBeginnerMode) return kBeginnerLevel;
    return kFirstRegularLevel +
           static_cast<int>(randomBelow(kLastRegularLevel - kFirstRegularLevel + 1));
}

std::optional<Player> MatchCore::playerOf(const std::string& from,
                                          const Json::Value& request) const {
    const std::string name = wire::text(request, "name");
    const std::optional<std::string> country = wire::country(wire::text(request, "country"));
    if (!wire::validName(name)) return std::nullopt;
    // A player whose device reports no country plays without a flag.
    // The fair-start rule the device offers; one this service does not know counts as none.
    const int safeStart = wire::integer(request, "safe_start", 0, 1 << 20) == wire::kSafeStartRule
                              ? wire::kSafeStartRule
                              : 0;
    return Player{from, name, country.value_or("none"), safeStart};
}

void MatchCore::handle(const std::string& from, const Json::Value& request, double now) {
    now_ = now;
    dispatch(from, request, now);
    persistChanged();
}

void MatchCore::dispatch(const std::string& from, const Json::Value& request, double now) {
    const std::string op = wire::text(request, "op");
    if (op == "gone") return gone(from, now);
    if (op == "rejoin") return rejoin(from, request);
    if (op == "msg" || op == "leave" || op == "move") {
        const auto seat = seatOf(from);
        if (!seat) return deliver_(from, object("nomatch"));
        if (op == "leave") return leave(*seat->first, seat->second);
        if (op == "move") return move(*seat->first, seat->second, request, now);
        return relay(*seat->first, seat->second, request);
    }
    if (op == "cancel") return forget(from);
    if (op == "quick") return quick(from, request);
    if (op == "invite") return invite(from, request, now);
    if (op == "lookup") return lookup(from, request, now);
    if (op == "accept") return accept(from, request, now);
}

void MatchCore::quick(const std::string& from, const Json::Value& request) {
    const std::optional<int> mode = wire::integer(request, "mode", 0, 127);
    const std::optional<Player> player = playerOf(from, request);
    if (!mode || !player) return deliver_(from, object("refused"));
    // Asking again leaves whatever the address was doing.
    forget(from);
    if (const auto seat = seatOf(from)) leave(*seat->first, seat->second);
    const std::string pool = poolOf(*mode);
    const Lobby::Pairing pairing = lobby_.pairOrWait(pool, {*player, *mode});
    switch (pairing.outcome) {
        case Lobby::Outcome::kQueued:
            poolOfAddress_[from] = pool;
            return deliver_(from, object("queued"));
        case Lobby::Outcome::kPaired:
            return startMatch(pairing.partner.player, *player, pairing.partner.mode);
        case Lobby::Outcome::kFailed:
            return deliver_(from, object("unavailable"));
    }
}

void MatchCore::invite(const std::string& from, const Json::Value& request, double now) {
    const std::optional<int> mode = wire::integer(request, "mode", 0, 127);
    const std::optional<Player> player = playerOf(from, request);
    if (!mode || !player) return deliver_(from, object("refused"));
    forget(from);
    // Each open code is a key in the shared bucket and a chance for a guesser; a flood of
    // invitations is refused here, before it reaches either.
    if (codeOfAddress_.size() >= settings_.inviteLimit) return deliver_(from, object("codesfull"));
    const double expires = now + settings_.inviteSeconds;
    const std::string code = lobby_.open({*player, *mode, expires}, [this] { return newCode(); });
    if (code.empty()) return deliver_(from, object("unavailable"));
    codeOfAddress_[from] = {code, expires};
    Json::Value reply = object("code");
    reply["code"] = code;
    deliver_(from, reply);
}

void MatchCore::lookup(const std::string& from, const Json::Value& request, double now) {
    const std::string code = wire::text(request, "code");
    const std::optional<Invite> found =
        validCode(code) ? lobby_.find(code, now) : std::optional<Invite>();
    if (!found || found->player.address == from) {
        Json::Value reply = object("nocode");
        reply["code"] = code.substr(0, kCodeLength);
        return deliver_(from, reply);
    }
    Json::Value reply = object("invited");
    reply["code"] = code;
    reply["name"] = found->player.name;
    deliver_(from, reply);
}

void MatchCore::accept(const std::string& from, const Json::Value& request, double now) {
    const std::string code = wire::text(request, "code");
    const std::optional<Player> player = playerOf(from, request);
    std::optional<Invite> invitation;
    // The inviter cannot accept its own code (and so does not take it away either).
    if (player && validCode(code)) {
        const std::optional<Invite> found = lobby_.find(code, now);
        if (found && found->player.address != from) invitation = lobby_.take(code, now);
    }
    if (!invitation) {
        Json::Value reply = object("nocode");
        reply["code"] = code.substr(0, kCodeLength);
        return deliver_(from, reply);
    }
    forget(from);
    // The code is taken: it no longer counts among the inviter's open codes, if the inviter is
    // this instance's.
    codeOfAddress_.erase(invitation->player.address);
    startMatch(invitation->player, *player, invitation->mode);
}

void MatchCore::startMatch(const Player& first, const Player& second, int mode) {
    Match match;
    match.id = settings_.instance + "." + randomHex(kMatchIdBytes);
    match.mode = mode == kBeginnerMode ? kBeginnerMode : 0;
    match.level = levelFor(mode);
    match.seats[0].player = first;
    match.seats[1].player = second;
    for (Seat& seat : match.seats) seat.token = randomHex(kTokenBytes);
    matchOfAddress_[first.address] = match.id;
    matchOfAddress_[second.address] = match.id;
    const std::string id = match.id;
    auto [it, inserted] = matches_.emplace(id, std::move(match));
    startRound(it->second);
}

void MatchCore::startRound(Match& match) {
    changed_.insert(match.id);
    match.roundStarted = now_;
    for (int s = 0; s < 2; ++s) {
        Seat& seat = match.seats[s];
        seat.reported = false;
        seat.rematch = false;
        // Each seat its own seed: the two boards differ even when both players dig the same
        // cell first.
        randomBytes(&seat.seed, sizeof seat.seed);
        seat.moves.clear();
        seat.replay.reset();
        seat.decision = Json::Value();
        const Player& other = match.seats[1 - s].player;
        Json::Value start = object("start");
        start["match"] = match.id;
        start["seat"] = s;
        start["token"] = seat.token;
        start["mode"] = match.mode;
        start["level"] = match.level;
        start["round"] = match.round;
        start["name"] = other.name;
        start["country"] = other.country;
        start["seed"] = hexOf(seat.seed);
        if (safeStartOf(match)) start["safe_start"] = wire::kSafeStartRule;
        toSeat(match, s, start);
    }
}

void MatchCore::toSeat(Match& match, int seat, const Json::Value& value) {
    Seat& target = match.seats[seat];
    if (target.connected) return deliver_(target.player.address, value);
    if (target.buffered.size() < settings_.bufferedLimit) target.buffered.push_back(value);
    changed_.insert(match.id);
}

void MatchCore::relay(Match& match, int seat, const Json::Value& request) {
    const std::optional<int> n = wire::integer(request, "n", kGiveUp, kRematch);
    // A message of an earlier round (sent before its sender saw the next start) is stale.
    if (!n || wire::integer(request, "round", 1, 1 << 30) != match.round) return;
    Seat& self = match.seats[seat];
    if (*n == kGiveUp) {
        // Giving up is the player's own choice; the service has decided nothing else yet.
        if (self.reported) return;
        Json::Value won = object("msg");
        won["n"] = kGiveUp;
        return decide(match, seat, outcome(false), won);
    }
    // A rematch is asked from the result screen, so once the round is decided; the next round
    // starts once both asked.
    if (!self.reported || self.rematch) return;
    self.rematch = true;
    changed_.insert(match.id);
    if (match.seats[1 - seat].rematch) {
        ++match.round;
        return startRound(match);
    }
    Json::Value out = object("msg");
    out["n"] = kRematch;
    toSeat(match, 1 - seat, out);
}

bool MatchCore::safeStartOf(const Match& match) {
    // Both boards of a match follow one rule, and only one both devices offered.
    return match.seats[0].player.safeStart == wire::kSafeStartRule &&
           match.seats[1].player.safeStart == wire::kSafeStartRule;
}

Replay& MatchCore::replayOf(Match& match, int seat) {
    Seat& self = match.seats[seat];
    if (!self.replay) {
        self.replay = std::make_shared<Replay>(match.level, self.seed, match.roundStarted,
                                               safeStartOf(match));
        for (const int packed : self.moves) {
            self.replay->replay(packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF);
        }
    }
    return *self.replay;
}

void MatchCore::move(Match& match, int seat, const Json::Value& request, double now) {
    const std::optional<int> round = wire::integer(request, "round", 1, 1 << 30);
    Seat& self = match.seats[seat];
    // Moves of an earlier round, and those after the round was decided, were sent before their
    // sender knew; they change nothing.
    if (!round || *round < match.round || self.reported) return;
    const std::optional<int> tool = wire::integer(request, "tool", 0, 255);
    const std::optional<int> column = wire::integer(request, "c", 0, 255);
    const std::optional<int> row = wire::integer(request, "r", 0, 255);
    Replay& replay = replayOf(match, seat);
    const int counter = replay.minesLeft();
    const int lives = replay.lives();
    // When the device made the move, in milliseconds of the round; without it, when it came.
    const double madeAt =
        wire::integer(request, "t", 0, 1 << 30)
            .value_or(static_cast<int>(std::clamp(now - match.roundStarted, 0.0, 1e9) * 1000)) /
        1000.0;
    const Replay::Verdict verdict = *round > match.round || !tool || !column || !row
                                        ? Replay::Verdict::kImpossible
                                        : replay.play(*tool, *column, *row, madeAt, now);
    if (verdict != Replay::Verdict::kPlayed) {
        static constexpr const char* kWhy[] = {"", "impossible", "too fast", "late"};
        Json::Value lost = object("msg");
        lost["n"] = kWon;
        lost["forfeit"] = kWhy[static_cast<int>(verdict)];
        Json::Value won = object("msg");
        won["n"] = kGiveUp;
        return decide(match, seat, lost, won);
    }
    self.moves.push_back(packMove(*tool, *column, *row));
    // Stored before anything follows from it, so whoever takes the match over replays it too.
    changed_.insert(match.id);
    if (replay.minesLeft() != counter || replay.lives() != lives) {
        Json::Value out = object("msg");
        out["n"] = kCounter;
        out["a"] = replay.minesLeft();
        out["b"] = replay.lives();
        toSeat(match, 1 - seat, out);
    }
    // The device ends its own round the same way; the opponent hears it from here only.
    if (replay.won()) {
        Json::Value cleared = object("msg");
        cleared["n"] = kWon;
        decide(match, 1 - seat, cleared, outcome(true));
    } else if (replay.lost()) {
        Json::Value lost = object("msg");
        lost["n"] = kLost;
        decide(match, seat, outcome(false), lost);
    }
}

void MatchCore::decide(Match& match, int loser, const Json::Value& toLoser,
                       const Json::Value& toWinner) {
    for (Seat& seat : match.seats) seat.reported = true;
    match.seats[loser].decision = toLoser;
    match.seats[1 - loser].decision = toWinner;
    changed_.insert(match.id);
    toSeat(match, loser, toLoser);
    toSeat(match, 1 - loser, toWinner);
}

void MatchCore::rejoin(const std::string& from, const Json::Value& request) {
    const std::string id = wire::text(request, "match");
    const std::optional<int> seatIndex = wire::integer(request, "seat", 0, 1);
    const auto found = matches_.find(id);
    if (found == matches_.end() || !seatIndex ||
        !sameSecret(found->second.seats[*seatIndex].token, wire::text(request, "token"))) {
        return deliver_(from, object("nomatch"));
    }
    Match& match = found->second;
    Seat& seat = match.seats[*seatIndex];
    // The gateway asks again until it hears back: a repeat from the seat's own connection is
    // answered and changes nothing.
    if (seat.connected && seat.player.address == from) {
        Json::Value reply = object("rejoined");
        reply["match"] = match.id;
        reply["round"] = match.round;
        return deliver_(from, reply);
    }
    // The token only reclaims a seat whose connection is gone; its owner keeps playing.
    if (seat.connected) return deliver_(from, object("seated"));
    matchOfAddress_.erase(seat.player.address);
    seat.player.address = from;
    seat.connected = true;
    matchOfAddress_[from] = match.id;
    changed_.insert(match.id);
    Json::Value reply = object("rejoined");
    reply["match"] = match.id;
    reply["round"] = match.round;
    deliver_(from, reply);
    // How the round ended may have been sent to the old connection just as it went.
    bool decisionBuffered = false;
    while (!seat.buffered.empty()) {
        decisionBuffered = decisionBuffered || seat.buffered.front() == seat.decision;
        deliver_(from, seat.buffered.front());
        seat.buffered.pop_front();
    }
    if (seat.decision.isObject() && !decisionBuffered) deliver_(from, seat.decision);
    toSeat(match, 1 - *seatIndex, object("back"));
}

void MatchCore::leave(Match& match, int seat) {
    Json::Value left = object("left");
    // Whether the one who left had already reported how its round ended.
    left["reported"] = match.seats[seat].reported;
    // Must come before closeMatch, which destroys the match that this reference points to.
    toSeat(match, 1 - seat, left);
    closeMatch(match.id);
}

void MatchCore::gone(const std::string& from, double now) {
    forget(from);
    const auto seat = seatOf(from);
    if (!seat) return;
    seatGone(*seat->first, seat->second, now);
}

void MatchCore::seatGone(Match& match, int seat, double now) {
    Seat& dropped = match.seats[seat];
    // Both the gateway and the instance that saw its gateway die may say so.
    if (!dropped.connected) return;
    dropped.connected = false;
    dropped.goneAt = now;
    changed_.insert(match.id);
    toSeat(match, 1 - seat, object("reconnecting"));
}

void MatchCore::forget(const std::string& address) {
    if (const auto pool = poolOfAddress_.find(address); pool != poolOfAddress_.end()) {
        lobby_.stopWaiting(pool->second, address);
        poolOfAddress_.erase(pool);
    }
    if (const auto code = codeOfAddress_.find(address); code != codeOfAddress_.end()) {
        lobby_.close(code->second.first, address);
        codeOfAddress_.erase(code);
    }
}

void MatchCore::tick(double now) {
    now_ = now;
    // Codes of this instance's players that ran out leave the shared bucket.
    for (auto it = codeOfAddress_.begin(); it != codeOfAddress_.end();) {
        if (it->second.second > now) {
            ++it;
            continue;
        }
        lobby_.close(it->second.first, it->first);
        it = codeOfAddress_.erase(it);
    }
    std::vector<std::pair<std::string, int>> expired;
    for (auto& [id, match] : matches_) {
        for (int s = 0; s < 2; ++s) {
            const Seat& seat = match.seats[s];
            if (!seat.connected && now - seat.goneAt >= settings_.graceSeconds) {
                expired.emplace_back(id, s);
                break;
            }
        }
    }
    // The player who did not come back counts as having left; the other one wins.
    for (const auto& [id, s] : expired) {
        if (auto found = matches_.find(id); found != matches_.end()) leave(found->second, s);
    }
    persistChanged();
}

std::size_t MatchCore::adopt(const std::vector<Json::Value>& records, const Lobby::Alive& alive,
                             double now) {
    std::size_t taken = 0;
    for (const Json::Value& record : records) {
        std::optional<Match> match = matchFromRecord(record);
        if (!match || matches_.contains(match->id)) continue;
        const std::string id = match->id;
        Match& held = matches_.emplace(id, std::move(*match)).first->second;
        for (const Seat& seat : held.seats) matchOfAddress_[seat.player.address] = id;
        for (int s = 0; s < 2; ++s) {
            if (held.seats[s].connected && !alive(held.seats[s].player.address)) {
                seatGone(held, s, now);
            }
        }
        // The instance that died may have stored how the round ended and not told it yet.
        for (const Seat& seat : held.seats) {
            if (seat.connected && seat.decision.isObject()) {
                deliver_(seat.player.address, seat.decision);
            }
        }
        changed_.insert(id);
        ++taken;
    }
    persistChanged();
    return taken;
}

void MatchCore::gatewaysLost(const Lobby::Alive& alive, double now) {
    for (auto& [id, match] : matches_) {
        for (int s = 0; s < 2; ++s) {
            if (match.seats[s].connected && !alive(match.seats[s].player.address)) {
                seatGone(match, s, now);
            }
        }
    }
    persistChanged();
}

void MatchCore::persistChanged() {
    if (persist_) {
        for (const std::string& id : changed_) {
            const auto found = matches_.find(id);
            if (found == matches_.end()) {
                persist_(id, nullptr);
            } else {
                const Json::Value record = matchRecord(found->second);
                persist_(id, &record);
            }
        }
    }
    changed_.clear();
}

void MatchCore::closeMatch(const std::string& id) {
    const auto found = matches_.find(id);
    if (found == matches_.end()) return;
    for (const Seat& seat : found->second.seats) {
        const auto owner = matchOfAddress_.find(seat.player.address);
        if (owner != matchOfAddress_.end() && owner->second == id) matchOfAddress_.erase(owner);
    }
    // `id` may be the closed match's own member.
    changed_.insert(found->first);
    matches_.erase(found);
}

std::optional<std::pair<Match*, int>> MatchCore::seatOf(const std::string& address) {
    const auto owner = matchOfAddress_.find(address);
    if (owner == matchOfAddress_.end()) return std::nullopt;
    const auto found = matches_.find(owner->second);
    if (found == matches_.end()) return std::nullopt;
    for (int s = 0; s < 2; ++s) {
        if (found->second.seats[s].player.address == address) return std::pair{&found->second, s};
    }
    return std::nullopt;
}

}  // namespace server
