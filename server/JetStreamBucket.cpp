// JetStreamBucket: the libnats key-value calls, and the conditional delete and the writes that do
// not wait, which are plain JetStream publishes on the bucket's subjects with the headers the
// key-value layer reads.
#include "server/JetStreamBucket.h"

#include <nats/nats.h>

#include "server/Broker.h"

namespace server {

namespace {

// How long a listing waits for the bucket's entries.
constexpr int kListTimeoutMs = 2000;
constexpr std::int64_t kNanosPerSecond = 1000000000;

}  // namespace

std::unique_ptr<JetStreamBucket> JetStreamBucket::open(Broker& broker,
                                                       const BucketSettings& settings,
                                                       std::string* error) {
    std::unique_ptr<JetStreamBucket> bucket(new JetStreamBucket(broker, settings.name));
    if (js_KeyValue(&bucket->store_, broker.jetStream(), settings.name.c_str()) == NATS_OK) {
        return bucket;
    }
    kvConfig config;
    kvConfig_Init(&config);
    config.Bucket = settings.name.c_str();
    config.History = 1;
    config.Replicas = settings.replicas;
    config.TTL = static_cast<std::int64_t>(settings.ttlSeconds * kNanosPerSecond);
    config.StorageType = settings.inMemory ? js_MemoryStorage : js_FileStorage;
    const natsStatus status = js_CreateKeyValue(&bucket->store_, broker.jetStream(), &config);
    // Another instance may have created it at the same moment.
    if (status != NATS_OK &&
        js_KeyValue(&bucket->store_, broker.jetStream(), settings.name.c_str()) != NATS_OK) {
        *error = "cannot open the bucket " + settings.name + ": " + natsStatus_GetText(status) +
                 " " + nats_GetLastError(nullptr);
        return nullptr;
    }
    return bucket;
}

JetStreamBucket::~JetStreamBucket() {
    if (store_) kvStore_Destroy(store_);
}

bool JetStreamBucket::noted(int status) {
    // NATS_ERR is the broker's answer (a revision that moved on, a key that exists); a missing
    // key is an answer too. Everything else (time-outs, no JetStream node, a closed connection)
    // means the bucket was out of reach.
    unreachable_ = status != NATS_OK && status != NATS_ERR && status != NATS_NOT_FOUND;
    return status == NATS_OK;
}

std::optional<KvEntry> JetStreamBucket::get(const std::string& key) {
    kvEntry* entry = nullptr;
    if (!noted(kvStore_Get(&entry, store_, key.c_str()))) return std::nullopt;
    KvEntry out{key,
                std::string(static_cast<const char*>(kvEntry_Value(entry)),
                            static_cast<std::size_t>(kvEntry_ValueLen(entry))),
                kvEntry_Revision(entry)};
    kvEntry_Destroy(entry);
    return out;
}

bool JetStreamBucket::create(const std::string& key, std::string_view value) {
    std::uint64_t revision = 0;
    return noted(kvStore_Create(&revision, store_, key.c_str(), value.data(),
                                static_cast<int>(value.size())));
}

bool JetStreamBucket::update(const std::string& key, std::string_view value,
                             std::uint64_t revision) {
    std::uint64_t next = 0;
    return noted(kvStore_Update(&next, store_, key.c_str(), value.data(),
                                static_cast<int>(value.size()), revision));
}

bool JetStreamBucket::erase(const std::string& key, std::uint64_t revision) {
    natsMsg* msg = nullptr;
    if (!noted(natsMsg_Create(&msg, subjectOf(key).c_str(), nullptr, nullptr, 0))) return false;
    natsMsgHeader_Set(msg, "KV-Operation", "DEL");
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.ExpectLastSubjectSeq = revision;
    jsPubAck* ack = nullptr;
    const natsStatus status = js_PublishMsg(&ack, broker_.jetStream(), msg, &options, nullptr);
    jsPubAck_Destroy(ack);
    natsMsg_Destroy(msg);
    return noted(status);
}

std::vector<KvEntry> JetStreamBucket::list(const std::string& pattern) {
    std::vector<KvEntry> out;
    kvWatchOptions options;
    kvWatchOptions_Init(&options);
    options.IgnoreDeletes = true;
    kvWatcher* watcher = nullptr;
    if (!noted(kvStore_Watch(&watcher, store_, pattern.c_str(), &options))) return out;
    // The watcher hands the present entries first, then an empty entry.
    for (;;) {
        kvEntry* entry = nullptr;
        if (kvWatcher_Next(&entry, watcher, kListTimeoutMs) != NATS_OK || entry == nullptr) break;
        if (kvEntry_Operation(entry) == kvOp_Put) {
            out.push_back({kvEntry_Key(entry),
                           std::string(static_cast<const char*>(kvEntry_Value(entry)),
                                       static_cast<std::size_t>(kvEntry_ValueLen(entry))),
                           kvEntry_Revision(entry)});
        }
        kvEntry_Destroy(entry);
    }
    kvWatcher_Destroy(watcher);
    return out;
}

void JetStreamBucket::put(const std::string& key, std::string_view value) {
    js_PublishAsync(broker_.jetStream(), subjectOf(key).c_str(), value.data(),
                    static_cast<int>(value.size()), nullptr);
}

void JetStreamBucket::remove(const std::string& key) {
    natsMsg* msg = nullptr;
    if (natsMsg_Create(&msg, subjectOf(key).c_str(), nullptr, nullptr, 0) != NATS_OK) return;
    // A purge keeps no old value behind its marker.
    natsMsgHeader_Set(msg, "KV-Operation", "PURGE");
    natsMsgHeader_Set(msg, "Nats-Rollup", "sub");
    // On success the library owns the message; otherwise it is still ours.
    if (js_PublishMsgAsync(broker_.jetStream(), &msg, nullptr) != NATS_OK) natsMsg_Destroy(msg);
}

}  // namespace server
