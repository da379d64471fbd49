// MemoryKeyValue: a key-value bucket in one process, with the broker's revisions and compare and
// set, for tests of the rules without a broker.
#pragma once

#include <map>
#include <string>

#include "server/KeyValue.h"

namespace testing_kv {

// Keeps entries in a sorted map and numbers writes from one counter shared by all keys. A caller
// reads an entry, keeps its revision and hands it back to update or erase, which change nothing
// and return false once the key is gone or has been written again. Put and remove skip that check.
class MemoryKeyValue : public server::KeyValue {
  public:
    std::optional<server::KvEntry> get(const std::string& key) override {
        const auto found = entries_.find(key);
        if (found == entries_.end()) return std::nullopt;
        return found->second;
    }
    bool create(const std::string& key, std::string_view value) override {
        if (entries_.contains(key)) return false;
        // The counter steps before use, so the first write gets 1. Create a, then b: revisions 1
        // and 2; updating a on 1 gives it 3, and a second update on 1 fails.
        entries_[key] = {key, std::string(value), ++revision_};
        return true;
    }
    bool update(const std::string& key, std::string_view value, std::uint64_t revision) override {
        const auto found = entries_.find(key);
        if (found == entries_.end() || found->second.revision != revision) return false;
        found->second = {key, std::string(value), ++revision_};
        return true;
    }
    bool erase(const std::string& key, std::uint64_t revision) override {
        const auto found = entries_.find(key);
        if (found == entries_.end() || found->second.revision != revision) return false;
        // The counter stays as it is, so a key created again gets a higher revision and the old
        // one no longer matches.
        entries_.erase(found);
        return true;
    }
    // Only trailing `*` patterns, which is all the service lists.
    std::vector<server::KvEntry> list(const std::string& pattern) override {
        // `match.*` becomes `match.`, and a lone `*` leaves an empty prefix that fits every key.
        const std::string prefix = pattern.substr(0, pattern.size() - 1);
        std::vector<server::KvEntry> out;
        for (const auto& [key, entry] : entries_) {
            if (key.starts_with(prefix)) out.push_back(entry);
        }
        return out;
    }
    void put(const std::string& key, std::string_view value) override {
        entries_[key] = {key, std::string(value), ++revision_};
    }
    void remove(const std::string& key) override { entries_.erase(key); }
    bool unreachable() const override { return false; }

    std::size_t size() const { return entries_.size(); }

  private:
    std::map<std::string, server::KvEntry> entries_;
    std::uint64_t revision_ = 0;
};

}  // namespace testing_kv
