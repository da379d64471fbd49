// JetStreamBucket: the libnats key-value reads, and the writes as plain JetStream publishes on the
// bucket's subjects with the headers the key-value layer reads.
//
// A conditional write names the key's revision it expects. On a bucket kept in several copies the
// stream's leader compares that revision with what it has stored, not with the writes it has
// accepted and not yet stored, so two writes on the same revision sent together may both pass.
// Each conditional write therefore also carries the message id "<key>@<revision>": the leader
// notes an id the moment it accepts a message and refuses a second one with the same id, so at
// most one write on any revision of a key goes through. A create (no revision yet) is checked when
// the copies store it, which is exact already.
#include "server/JetStreamBucket.h"

#include <nats/nats.h>

#include "server/Broker.h"

namespace server {

namespace {

// How long a listing waits for the bucket's entries.
constexpr int kListTimeoutMs = 2000;
constexpr std::int64_t kNanosPerSecond = 1000000000;
// How long a write that does not wait may go unanswered before it counts as failed (and is
// sent again), and how many may be on their way at once.
constexpr int kAnswerWaitMs = 2000;
constexpr std::int64_t kAsyncPending = 65536;

// A write on `revision` of a key (0: the key has none yet), with `id` ("<key>@<revision>"), which
// must outlive the publish, as its message id.
void expectRevision(jsPubOptions& options, const std::string& id, std::uint64_t revision) {
    if (revision == 0) {
        options.ExpectNoMessage = true;
    } else {
        options.ExpectLastSubjectSeq = revision;
        options.MsgId = id.c_str();
    }
}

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
    if (answering_) jsCtx_Destroy(answering_);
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

bool JetStreamBucket::write(const std::string& key, std::string_view value, const char* operation,
                            std::uint64_t revision) {
    natsMsg* msg = nullptr;
    if (!noted(natsMsg_Create(&msg, subjectOf(key).c_str(), nullptr, value.data(),
                              static_cast<int>(value.size())))) {
        return false;
    }
    if (operation) natsMsgHeader_Set(msg, "KV-Operation", operation);
    jsPubOptions options;
    jsPubOptions_Init(&options);
    const std::string id = key + "@" + std::to_string(revision);
    expectRevision(options, id, revision);
    jsPubAck* ack = nullptr;
    natsStatus status = js_PublishMsg(&ack, broker_.jetStream(), msg, &options, nullptr);
    // A duplicate is another write on the same revision that came first: this one lost.
    if (status == NATS_OK && ack->Duplicate) status = NATS_ERR;
    jsPubAck_Destroy(ack);
    natsMsg_Destroy(msg);
    return noted(status);
}

bool JetStreamBucket::create(const std::string& key, std::string_view value) {
    if (write(key, value, nullptr, 0)) return true;
    if (unreachable_) return false;
    // A deleted key keeps its delete marker as its last message: the create replaces the marker
    // on the marker's revision.
    natsMsg* last = nullptr;
    if (!noted(js_GetLastMsg(&last, broker_.jetStream(), ("KV_" + name_).c_str(),
                             subjectOf(key).c_str(), nullptr, nullptr))) {
        return false;
    }
    const char* operation = nullptr;
    const bool deleted =
        natsMsgHeader_Get(last, "KV-Operation", &operation) == NATS_OK && operation != nullptr;
    const std::uint64_t revision = natsMsg_GetSequence(last);
    natsMsg_Destroy(last);
    return deleted && write(key, value, nullptr, revision);
}

bool JetStreamBucket::update(const std::string& key, std::string_view value,
                             std::uint64_t revision) {
    return revision != 0 && write(key, value, nullptr, revision);
}

bool JetStreamBucket::erase(const std::string& key, std::uint64_t revision) {
    return revision != 0 && write(key, {}, "DEL", revision);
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

std::string JetStreamBucket::leader() {
    jsStreamInfo* info = nullptr;
    if (js_GetStreamInfo(&info, broker_.jetStream(), ("KV_" + name_).c_str(), nullptr, nullptr) !=
        NATS_OK) {
        return "";
    }
    std::string name = info->Cluster && info->Cluster->Leader ? info->Cluster->Leader : "";
    jsStreamInfo_Destroy(info);
    return name;
}

bool JetStreamBucket::answerWrites(Acked acked) {
    acked_ = std::move(acked);
    jsOptions options;
    jsOptions_Init(&options);
    options.Wait = kAnswerWaitMs;
    options.PublishAsync.MaxPending = kAsyncPending;
    options.PublishAsync.AckHandler = &JetStreamBucket::onAnswer;
    options.PublishAsync.AckHandlerClosure = this;
    return natsConnection_JetStream(&answering_, broker_.connection(), &options) == NATS_OK;
}

void JetStreamBucket::stopAnswers() {
    const std::lock_guard lock(answerMutex_);
    acked_ = nullptr;
}

bool JetStreamBucket::writeAsync(const std::string& key, const std::string* value,
                                 std::uint64_t revision) {
    natsMsg* msg = nullptr;
    if (natsMsg_Create(&msg, subjectOf(key).c_str(), nullptr, value ? value->data() : nullptr,
                       value ? static_cast<int>(value->size()) : 0) != NATS_OK) {
        return false;
    }
    if (!value) {
        natsMsgHeader_Set(msg, "KV-Operation", "PURGE");
        natsMsgHeader_Set(msg, "Nats-Rollup", "sub");
    }
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MaxWait = kAnswerWaitMs;
    const std::string id = key + "@" + std::to_string(revision);
    expectRevision(options, id, revision);
    // On success the library owns the message; otherwise it is still ours.
    if (js_PublishMsgAsync(answering_, &msg, &options) == NATS_OK) return true;
    natsMsg_Destroy(msg);
    return false;
}

void JetStreamBucket::onAnswer(jsCtx*, natsMsg* msg, jsPubAck* ack, jsPubAckErr* error,
                               void* closure) {
    auto* bucket = static_cast<JetStreamBucket*>(closure);
    const std::string prefix = bucket->subjectOf("");
    const std::string subject = natsMsg_GetSubject(msg);
    natsMsg_Destroy(msg);
    if (!subject.starts_with(prefix)) return;
    const std::string key = subject.substr(prefix.size());
    const std::lock_guard lock(bucket->answerMutex_);
    if (!bucket->acked_) return;
    if (ack) {
        bucket->acked_(key, ack->Duplicate ? WriteResult::kDuplicate : WriteResult::kStored,
                       ack->Sequence);
    } else {
        const bool moved = error && error->ErrCode == JSStreamWrongLastSequenceErr;
        bucket->acked_(key, moved ? WriteResult::kConflict : WriteResult::kFailed, 0);
    }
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
