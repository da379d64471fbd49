// Lobby: the quick-match pools and the invitation codes, shared by every instance of the service
// through the state bucket. Each pool is one key holding the one player who waits in it (a player
// who finds someone there is paired at once, so no more ever wait); each code is one key holding
// its invitation. Every change is a compare and set on the revision just read, so two instances
// never take the same waiting player or the same code, and a player who left the pool (cancel,
// disconnect) is never taken after the key said so. Players whose gateway instance is no longer
// alive are passed over and cleared away.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "server/KeyValue.h"
#include "server/MatchRecord.h"

namespace server {

struct Waiting {
    Player player;
    int mode = 0;
};

struct Invite {
    Player player;
    int mode = 0;
    double expires = 0;  // wall-clock seconds
};

class Lobby {
  public:
    // Whether the gateway holding the address is still alive.
    using Alive = std::function<bool(const std::string& address)>;

    Lobby(KeyValue& state, Alive alive) : state_(state), alive_(std::move(alive)) {}

    enum class Outcome { kQueued, kPaired, kFailed };
    struct Pairing {
        Outcome outcome = Outcome::kFailed;
        Waiting partner;  // when paired: who had been waiting
    };
    // Takes the player waiting in `pool`, or leaves `self` waiting there.
    Pairing pairOrWait(const std::string& pool, const Waiting& self);
    // Takes the address out of the pool if it still waits there.
    void stopWaiting(const std::string& pool, const std::string& address);

    // Keeps the invitation under a fresh code from `newCode`; "" when the bucket refused.
    std::string open(const Invite& invite, const std::function<std::string()>& newCode);
    // The live invitation under the code.
    std::optional<Invite> find(const std::string& code, double now);
    // Takes the invitation away, so it is accepted once.
    std::optional<Invite> take(const std::string& code, double now);
    // Drops the code if the address still holds it.
    void close(const std::string& code, const std::string& address);
    // Drops every code of the players on the gateway of a dead instance.
    void dropCodesOf(const std::string& instance);

  private:
    std::optional<Invite> readInvite(const KvEntry& entry, double now) const;

    KeyValue& state_;
    Alive alive_;
};

}  // namespace server
