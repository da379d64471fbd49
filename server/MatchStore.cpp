// MatchStore: record keys, and the owner keys taken over by compare and set.
#include "server/MatchStore.h"

#include "server/MatchRecord.h"
#include "server/protocol/Wire.h"

namespace server {

namespace {

constexpr std::size_t kOwnerPrefix = 6;  // "owner."

}  // namespace

bool MatchStore::claimOwn() {
    const std::string key = "owner." + self_;
    // Create fails when the key already exists, so its value decides: an owner key that already
    // names this instance still counts as claimed.
    return owners_.create(key, self_) || (owners_.get(key) && owners_.get(key)->value == self_);
}

bool MatchStore::takenFrom(const std::string& prefix) {
    const std::optional<KvEntry> owner = owners_.get("owner." + prefix);
    // A held prefix's key goes only when another instance took it over and then gave it up.
    if (!owner) return !owners_.unreachable();
    return owner->value != self_;
}

bool MatchStore::releaseIfDone(const std::string& prefix) {
    // An empty list proves nothing if the bucket did not answer, so the prefix counts as done only
    // when the records could be read.
    if (!records_.list(recordKey(prefix + ".*")).empty() || records_.unreachable()) return false;
    const std::optional<KvEntry> owner = owners_.get("owner." + prefix);
    if (owners_.unreachable()) return false;
    // A missing owner key counts as released. The erase names the revision just read, so a key
    // changed since then is not removed.
    return !owner || (owner->value == self_ && owners_.erase(owner->key, owner->revision));
}

std::vector<MatchStore::Adopted> MatchStore::adoptOrphans(
    const std::function<bool(const std::string&)>& alive) {
    std::vector<Adopted> adopted;
    for (const KvEntry& owner : owners_.list("owner.*")) {
        if (owner.value == self_ || alive(owner.value)) continue;
        const std::string prefix = owner.key.substr(kOwnerPrefix);
        // The update holds only for the listed revision, so of two instances that see the same
        // lost owner one wins and the other moves on. The records are read after the win, never
        // for a prefix that was not gained.
        if (!owners_.update(owner.key, self_, owner.revision)) continue;
        Adopted taken{prefix, {}, {}};
        for (const KvEntry& entry : records_.list(recordKey(prefix + ".*"))) {
            const std::optional<Json::Value> record = parseRecord(entry.value);
            // A record that does not parse is left out of both vectors, so records[i] and
            // revisions[i] still belong together.
            if (!record) continue;
            taken.records.push_back(*record);
            taken.revisions.push_back(entry.revision);
        }
        adopted.push_back(std::move(taken));
    }
    return adopted;
}

}  // namespace server
