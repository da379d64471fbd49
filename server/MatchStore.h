// MatchStore: the match records in the state bucket ("match.<id>"), and who holds the matches
// of each id prefix ("owner.<prefix>" in the lobby's bucket, whose compare and set is exact: the
// id of the instance that holds them). An instance owns its own prefix from its start; when the
// owner of a prefix is lost, the first instance whose compare and set on the owner key succeeds
// takes the prefix and every record under it.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/KeyValue.h"

namespace server {

class MatchStore {
  public:
    MatchStore(KeyValue& owners, KeyValue& records, std::string self)
        : owners_(owners), records_(records), self_(std::move(self)) {}

    // Takes the instance's own prefix; false when the bucket refused.
    bool claimOwn();
    // The key of a match's record (written by RecordWriter).
    static std::string recordKey(const std::string& id) { return "match." + id; }

    struct Adopted {
        std::string prefix;
        std::vector<Json::Value> records;
        std::vector<std::uint64_t> revisions;  // each record's, as it was read
    };
    // Whether another instance holds the prefix now (it took this one for dead); false also when
    // the bucket cannot say.
    bool takenFrom(const std::string& prefix);
    // Gives up a prefix taken over once none of its matches is left: its owner key goes, so the
    // owner keys of instances that died do not pile up. False while it still has matches.
    bool releaseIfDone(const std::string& prefix);
    // Takes over the prefixes whose owner is not alive (maybe none).
    std::vector<Adopted> adoptOrphans(const std::function<bool(const std::string&)>& alive);

  private:
    KeyValue& owners_;
    KeyValue& records_;
    std::string self_;
};

}  // namespace server
