// KeyValue: the few operations of a replicated key-value bucket that the service builds on, each
// one atomic on the broker: read a key with its revision, create a key that must not exist,
// replace or delete a key only while it still holds the revision that was read (compare and
// set), and write or delete without condition where one instance alone writes the key. Several
// instances change the same keys through these calls and never through a read-modify-write of
// their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct KvEntry {
    std::string key;
    std::string value;
    std::uint64_t revision = 0;
};

// How the broker answered a write that did not wait: stored; refused as a second write on the
// revision it expected (a duplicate of the one that came first); refused because the key has
// moved on from that revision; or not answered (the broker or the bucket's leader was away).
enum class WriteResult { kStored, kDuplicate, kConflict, kFailed };

class KeyValue {
  public:
    virtual ~KeyValue() = default;

    // The key's value, nullopt when it is absent, deleted or cannot be read.
    virtual std::optional<KvEntry> get(const std::string& key) = 0;
    // False when the key exists already (or the broker refused).
    virtual bool create(const std::string& key, std::string_view value) = 0;
    // False when the key changed since `revision` (or the broker refused).
    virtual bool update(const std::string& key, std::string_view value, std::uint64_t revision) = 0;
    virtual bool erase(const std::string& key, std::uint64_t revision) = 0;
    // Every live entry whose key matches the subject pattern (`*` one token, `>` the rest).
    virtual std::vector<KvEntry> list(const std::string& pattern) = 0;
    // Without condition and without waiting for the broker; in the order they were made.
    virtual void put(const std::string& key, std::string_view value) = 0;
    virtual void remove(const std::string& key) = 0;
    // Whether the last call failed because the bucket could not be reached (rather than for the
    // key's state), so a loop of compare-and-set attempts stops instead of waiting again.
    virtual bool unreachable() const = 0;
};

}  // namespace server
