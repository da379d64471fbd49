// RecordWriter: the match records written to the state bucket, and the messages to players held
// until the records they follow from are stored. A message that tells a player something (a
// counter, how a round ended, a rematch) goes out only once the state it follows from is in the
// bucket, so an instance that takes the match over knows everything its players were told.
//
// Each write of a record names the revision the record had when this instance last stored it
// (none, for a new match): once another instance has taken the match over and written its record,
// every further write of this one is refused, and the writer says it is fenced: nothing it holds
// goes out any more. One write per match is on its way at a time; changes made meanwhile are
// written together as the next one. A write that failed for want of the broker (a node died, the
// bucket is electing its leader) is sent again until it is answered.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/KeyValue.h"

namespace server {

class RecordWriter {
  public:
    // Sends one conditional write of `key` (a value, or a removal for nullptr) expecting
    // `revision` (0: the key has none); false when it could not even be sent. Its answer comes
    // back through acknowledged().
    using Publish = std::function<bool(const std::string& key, const std::string* value,
                                       std::uint64_t revision)>;
    // Reads the key's stored value and revision: nullopt when it has none (removed) or, with
    // *reachable false, when the bucket could not be asked.
    using Read = std::function<std::optional<KvEntry>(const std::string& key, bool* reachable)>;
    using Send = std::function<void(const std::string& address, const std::string& line)>;

    RecordWriter(Publish publish, Read read, Send send)
        : publish_(std::move(publish)), read_(std::move(read)), send_(std::move(send)) {}

    // The key's revision as another instance left it (a match taken over).
    void known(const std::string& key, std::uint64_t revision);
    // The key's new value (or its removal, for nullptr), written as soon as it may be.
    void save(const std::string& key, const std::string* value);
    // A line for a player, sent once every record saved before the next commit() is stored.
    void hold(const std::string& address, const std::string& line);
    // Ends a batch of saves and holds (one request, one tick): its lines wait for its saves.
    void commit();

    // The broker's answer to the key's write on its way: the stored revision for kStored; for
    // kDuplicate, the revision of the write that came first with the same expected revision.
    void acknowledged(const std::string& key, WriteResult result, std::uint64_t revision);
    // Sends again what failed for want of the broker, and finds out whether a write answered as
    // a duplicate was this instance's own (sent again after its answer was lost) or another's.
    void retry();

    // Another instance wrote a record this one holds: it lost its matches.
    bool fenced() const;
    // Records written and not yet stored.
    std::size_t waiting() const;

  private:
    struct Write {
        std::optional<std::string> value;  // nullopt: a removal
        std::vector<std::uint64_t> tickets;
    };
    struct Entry {
        std::uint64_t revision = 0;
        std::optional<Write> sent;  // on its way
        std::optional<Write> next;  // changes made meanwhile
        bool resend = false;        // `sent` failed for want of the broker
        bool duplicate = false;     // `sent` was answered as a duplicate
    };
    struct Line {
        std::uint64_t after;  // sent once every ticket up to this one is stored
        std::string address;
        std::string line;
    };

    void send(const std::string& key, Entry& entry);
    void stored(const std::string& key, Entry& entry, std::uint64_t revision);
    void fence();
    void release();

    Publish publish_;
    Read read_;
    Send send_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::set<std::uint64_t> unstored_;  // tickets of saves not stored yet
    std::uint64_t lastTicket_ = 0;
    std::vector<std::pair<std::string, std::string>> staged_;  // held since the last commit
    std::deque<Line> lines_;
    bool fenced_ = false;
};

}  // namespace server
