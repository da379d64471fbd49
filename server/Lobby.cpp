// Lobby: the compare-and-set loops over the pool and code keys.
#include "server/Lobby.h"

#include "server/protocol/Wire.h"

namespace server {

namespace {

// Attempts at a compare and set before the request is given up (the bucket is unreachable, or
// so busy that the player is better told to try again).
constexpr int kAttempts = 64;

std::string poolKey(const std::string& pool) {
    return "pool." + pool;
}

// The prefix has to agree with the "code.*" listing in dropCodesOf. There `*` matches one token,
// so a code containing a dot would not be listed.
std::string codeKey(const std::string& code) {
    return "code." + code;
}

// The player's record with "mode" added, which is the form readWaiting takes apart; the two change
// together.
std::string waitingValue(const Waiting& waiting) {
    Json::Value value = playerRecord(waiting.player);
    value["mode"] = waiting.mode;
    return recordText(value);
}

// An entry that does not parse, holds no player or has no integer mode gives nullopt. pairOrWait
// then erases the entry, while stopWaiting leaves it alone.
std::optional<Waiting> readWaiting(const KvEntry& entry) {
    const std::optional<Json::Value> value = parseRecord(entry.value);
    if (!value) return std::nullopt;
    const std::optional<Player> player = playerFromRecord(*value);
    if (!player || !(*value)["mode"].isInt()) return std::nullopt;
    return Waiting{*player, (*value)["mode"].asInt()};
}

}  // namespace

// Each round reads the key and tries one conditional write; a lost race means reading again. If A
// and B both find the pool empty, A's create succeeds and A is queued. B's create fails, so B's
// next round reads A's entry, erases it on its revision and returns kPaired with A as partner.
Lobby::Pairing Lobby::pairOrWait(const std::string& pool, const Waiting& self) {
    const std::string key = poolKey(pool);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<KvEntry> entry = state_.get(key);
        // get returns nullopt for an unreadable key as well as for an absent one, so this must be
        // ruled out before the pool is taken as empty.
        if (state_.unreachable()) break;
        if (!entry) {
            if (state_.create(key, waitingValue(self))) return {Outcome::kQueued, {}};
            if (state_.unreachable()) break;
            continue;
        }
        const std::optional<Waiting> waiting = readWaiting(*entry);
        // A player who asks again refreshes the entry, perhaps with another mode, and is not
        // paired with themselves.
        if (waiting && waiting->player.address == self.player.address) {
            if (state_.update(key, waitingValue(self), entry->revision)) {
                return {Outcome::kQueued, {}};
            }
            continue;
        }
        // The erase decides who gets the partner, so it comes before the alive check: of two
        // instances that read the same revision, only the one whose erase succeeds may return the
        // player.
        const bool taken = state_.erase(key, entry->revision);
        if (state_.unreachable()) break;
        // A damaged entry or a player whose gateway died is cleared away; the loop goes on.
        if (taken && waiting && alive_(waiting->player.address)) {
            return {Outcome::kPaired, *waiting};
        }
    }
    return {Outcome::kFailed, {}};
}

void Lobby::stopWaiting(const std::string& pool, const std::string& address) {
    const std::string key = poolKey(pool);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<KvEntry> entry = state_.get(key);
        if (!entry || state_.unreachable()) return;
        const std::optional<Waiting> waiting = readWaiting(*entry);
        if (!waiting || waiting->player.address != address) return;
        // With the bucket in reach, a refused erase means the entry changed after the read. It may
        // still belong to this address, so it is read again.
        if (state_.erase(key, entry->revision) || state_.unreachable()) return;
    }
}

std::string Lobby::open(const Invite& invite, const std::function<std::string()>& newCode) {
    Json::Value value = playerRecord(invite.player);
    value["mode"] = invite.mode;
    value["expires"] = invite.expires;
    const std::string text = recordText(value);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string code = newCode();
        // create refuses a code already in use, so a collision costs one attempt and the same text
        // is tried under the next code.
        if (state_.create(codeKey(code), text)) return code;
        if (state_.unreachable()) break;
    }
    return "";
}

std::optional<Invite> Lobby::readInvite(const KvEntry& entry, double now) const {
    const std::optional<Json::Value> value = parseRecord(entry.value);
    if (!value) return std::nullopt;
    const std::optional<Player> player = playerFromRecord(*value);
    if (!player || !(*value)["mode"].isInt() || !(*value)["expires"].isNumeric()) {
        return std::nullopt;
    }
    Invite invite{*player, (*value)["mode"].asInt(), (*value)["expires"].asDouble()};
    // The expiry moment itself is already too late: with expires at 100, a `now` of 100 gives
    // nullopt. Both must come from the same clock.
    if (invite.expires <= now || !alive_(invite.player.address)) return std::nullopt;
    return invite;
}

// Leaves a live invitation in place, so a result here reserves nothing; only take settles who gets
// it.
std::optional<Invite> Lobby::find(const std::string& code, double now) {
    const std::optional<KvEntry> entry = state_.get(codeKey(code));
    if (!entry) return std::nullopt;
    std::optional<Invite> invite = readInvite(*entry, now);
    // A code whose inviter is gone for good is cleared by whoever finds it.
    if (!invite) state_.erase(entry->key, entry->revision);
    return invite;
}

std::optional<Invite> Lobby::take(const std::string& code, double now) {
    const std::string key = codeKey(code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<KvEntry> entry = state_.get(key);
        if (!entry || state_.unreachable()) return std::nullopt;
        const std::optional<Invite> invite = readInvite(*entry, now);
        // The invitation is handed out only after its own revision was erased. A second taker's
        // erase fails, and its next read finds the key gone. An expired invitation is erased too,
        // but the caller gets nullopt.
        if (state_.erase(key, entry->revision)) return invite;
        if (state_.unreachable()) return std::nullopt;
    }
    return std::nullopt;
}

void Lobby::close(const std::string& code, const std::string& address) {
    const std::string key = codeKey(code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<KvEntry> entry = state_.get(key);
        if (!entry || state_.unreachable()) return;
        const std::optional<Json::Value> value = parseRecord(entry->value);
        // The record is read directly, not through readInvite, so the holder can also close an
        // expired invitation. One that does not parse is erased whoever asks.
        if (value && wire::text(*value, "address") != address) return;
        if (state_.erase(key, entry->revision) || state_.unreachable()) return;
    }
}

void Lobby::dropCodesOf(const std::string& instance) {
    for (const KvEntry& entry : state_.list("code.*")) {
        const std::optional<Json::Value> value = parseRecord(entry.value);
        if (value && instanceOfAddress(wire::text(*value, "address")) == instance) {
            // One attempt per entry: a code rewritten since the listing has another revision and
            // stays. The listed key already carries its "code." prefix.
            state_.erase(entry.key, entry.revision);
        }
    }
}

}  // namespace server
