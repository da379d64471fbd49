// MatchStore: the match records in the state bucket ("match.<id>"), and who holds the matches
// of each id prefix ("owner.<prefix>" in the lobby's bucket, whose compare and set is exact: the
// id of the instance that holds them). An instance owns its own prefix from its start; when the
// owner of a prefix is lost, the first instance whose compare and set on the owner key succeeds
// takes the prefix and every record under it.
#pragma once

#include <json/value.h>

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
    // Writes the record (or removes it, for nullptr) without waiting for the broker.
    void save(const std::string& id, const Json::Value* record);

    struct Adopted {
        std::string prefix;
        std::vector<Json::Value> records;
    };
    // Whether another instance holds the prefix now (it took this one for dead); false also when
    // the bucket cannot say.
    bool takenFrom(const std::string& prefix);
    // Takes over the prefixes whose owner is not alive (maybe none).
    std::vector<Adopted> adoptOrphans(const std::function<bool(const std::string&)>& alive);

  private:
    KeyValue& owners_;
    KeyValue& records_;
    std::string self_;
};

}  // namespace server
