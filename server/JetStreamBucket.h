// JetStreamBucket: a KeyValue over a JetStream key-value bucket, opened (or created) through the
// broker's JetStream context. One bucket keeps one revision per key; a bucket with a time to
// live forgets a key that was not written again within it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/KeyValue.h"

struct __kvStore;
struct __jsCtx;
struct __natsMsg;
struct jsPubAck;
struct jsPubAckErr;

namespace server {

class Broker;

struct BucketSettings {
    std::string name;
    int replicas = 1;       // 3 on a cluster of three nodes: a node may die
    double ttlSeconds = 0;  // 0: keys stay until deleted
    bool inMemory = false;  // kept in the nodes' memory only (leases that are renewed anyway)
};

class JetStreamBucket : public KeyValue {
  public:
    // nullptr (and *error) when the bucket can be neither found nor created.
    static std::unique_ptr<JetStreamBucket> open(Broker& broker, const BucketSettings& settings,
                                                 std::string* error);
    ~JetStreamBucket() override;
    JetStreamBucket(const JetStreamBucket&) = delete;
    JetStreamBucket& operator=(const JetStreamBucket&) = delete;

    std::optional<KvEntry> get(const std::string& key) override;
    bool create(const std::string& key, std::string_view value) override;
    bool update(const std::string& key, std::string_view value, std::uint64_t revision) override;
    bool erase(const std::string& key, std::uint64_t revision) override;
    std::vector<KvEntry> list(const std::string& pattern) override;
    void put(const std::string& key, std::string_view value) override;
    void remove(const std::string& key) override;
    bool unreachable() const override { return unreachable_; }
    // Writes that do not wait, each answered through `acked` on the broker's thread: a value (or
    // a removal, for nullptr) stored only while the key's last revision is `revision` (0: none).
    using Acked =
        std::function<void(const std::string& key, WriteResult result, std::uint64_t revision)>;
    bool answerWrites(Acked acked);
    // No answer reaches `acked` after this returns (what it uses may go then).
    void stopAnswers();
    bool writeAsync(const std::string& key, const std::string* value, std::uint64_t revision);
    // The name of the broker node that leads the bucket's copies ("" when it cannot be told).
    std::string leader();

  private:
    // A publish that changes the key only while its last revision is `revision` (0: only while
    // it has none); `operation` is the key-value layer's DEL or PURGE, or nullptr for a value.
    bool write(const std::string& key, std::string_view value, const char* operation,
               std::uint64_t revision);
    // Notes whether the call failed for want of the bucket; true when it succeeded.
    bool noted(int status);
    JetStreamBucket(Broker& broker, std::string name) : broker_(broker), name_(std::move(name)) {}
    std::string subjectOf(const std::string& key) const { return "$KV." + name_ + "." + key; }

    static void onAnswer(__jsCtx*, __natsMsg* msg, jsPubAck* ack, jsPubAckErr* error,
                         void* closure);

    Broker& broker_;
    std::string name_;
    __kvStore* store_ = nullptr;
    __jsCtx* answering_ = nullptr;  // the context of writeAsync, whose answers go to acked_
    std::mutex answerMutex_;        // between the broker's thread and stopAnswers
    Acked acked_;
    bool unreachable_ = false;
};

}  // namespace server
