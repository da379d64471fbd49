// Broker: libnats options (endless reconnects, one shared delivery thread, bounded queues), the
// JetStream context, the credentials file and the callbacks.
#include "server/Broker.h"

#include <nats/nats.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace server {

namespace {

constexpr int kReconnectWaitMs = 250;
// Bounds three waits: a flush, the drain of each subscription in stopDeliveries, and the
// destructor's wait for the closed callback.
constexpr int kFlushTimeoutMs = 2000;
// A JetStream request (bucket look-up, compare and set) that takes longer has failed; a node
// of a cluster that died is replaced within this.
constexpr int kJetStreamWaitMs = 2000;
// Record writes that may be on their way to JetStream at once before a write waits.
constexpr int kAsyncPending = 65536;
// Messages (and bytes) a subscription may have waiting for the delivery thread: some seconds of
// the traffic of a full instance. Beyond that the broker's slow-consumer rule drops messages.
constexpr int kPendingMessages = 200000;
// 64 MiB over 200000 messages is about 335 bytes each: with larger messages on average this bound
// is reached first, with smaller ones the count.
constexpr int kPendingBytes = 64 << 20;
// What is kept for the broker while the connection is down.
constexpr int kReconnectBufferBytes = 16 << 20;
constexpr std::size_t kMaxCredentialsBytes = 4096;

// Empty pieces are skipped, so "a,,b," gives a and b; spaces around an address are kept.
std::vector<std::string> splitUrls(const std::string& urls) {
    std::vector<std::string> out;
    std::stringstream in(urls);
    for (std::string url; std::getline(in, url, ',');) {
        if (!url.empty()) out.push_back(url);
    }
    return out;
}

// The carriage return is in the set so that files with Windows line ends read the same; a blank
// string gives "".
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

// Each failure writes *error, so `error` must not be null. The file's kind, mode and size are
// checked before it is opened.
std::optional<Broker::Credentials> Broker::readCredentials(const std::string& path,
                                                           std::string* error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = "no credentials file " + path;
        return std::nullopt;
    }
    // One permission bit for group or others is enough to refuse: 0600 and 0400 pass, 0640 does
    // not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = "the credentials file " + path + " may be read by others (chmod 600 it)";
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxCredentialsBytes) {
        *error = "the credentials file " + path + " is too large";
        return std::nullopt;
    }
    std::ifstream in(path);
    Credentials credentials;
    for (std::string line; std::getline(in, line);) {
        // The first equals sign splits the line, so a password may hold more of them: "password =
        // a=b" gives "a=b". Lines without one are skipped, and of a repeated key the last line
        // counts.
        const size_t equals = line.find('=');
        if (trimmed(line).starts_with('#') || equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "user") credentials.user = value;
        if (key == "password") credentials.password = value;
    }
    if (credentials.user.empty() || credentials.password.empty()) {
        *error = "the credentials file " + path + " needs a user and a password line";
        return std::nullopt;
    }
    return credentials;
}

std::unique_ptr<Broker> Broker::connect(const std::string& urls, const std::string& name,
                                        const Credentials& credentials, Notice notice,
                                        std::string* error) {
    // Owned from the start, so each early return below runs the destructor, which copes with a
    // connection or context that was never made. The constructor is private, which rules out
    // make_unique.
    std::unique_ptr<Broker> broker(new Broker());
    broker->notice_ = std::move(notice);
    natsOptions* options = nullptr;
    if (natsOptions_Create(&options) != NATS_OK) {
        *error = "cannot create broker options";
        return nullptr;
    }
    const std::vector<std::string> list = splitUrls(urls);
    std::vector<const char*> servers;
    // These pointers lead into the strings of `list`, which must stay unchanged until libnats has
    // copied them in the next call.
    for (const std::string& url : list) servers.push_back(url.c_str());
    natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size()));
    // The first broker named is this instance's own node; the others stand in when it dies.
    natsOptions_SetNoRandomize(options, true);
    natsOptions_SetName(options, name.c_str());
    natsOptions_SetMaxReconnect(options, -1);
    natsOptions_SetReconnectWait(options, kReconnectWaitMs);
    natsOptions_SetReconnectBufSize(options, kReconnectBufferBytes);
    natsOptions_SetMaxPendingMsgs(options, kPendingMessages);
    if (!credentials.user.empty()) {
        natsOptions_SetUserInfo(options, credentials.user.c_str(), credentials.password.c_str());
    }
    // The callbacks get the broker's bare address, which stays valid because the object lives on
    // the heap and cannot be copied.
    natsOptions_SetDisconnectedCB(options, &Broker::onDisconnected, broker.get());
    natsOptions_SetReconnectedCB(options, &Broker::onReconnected, broker.get());
    natsOptions_SetClosedCB(options, &Broker::onClosed, broker.get());
    // Messages of every subscription arrive on one thread, in order.
    natsOptions_UseGlobalMessageDelivery(options, true);
    const natsStatus status = natsConnection_Connect(&broker->connection_, options);
    // The connection works from its own copy of the options, so they are freed here whether
    // connecting succeeded or not.
    natsOptions_Destroy(options);
    if (status != NATS_OK) {
        *error =
            std::string("cannot reach the broker at ") + urls + ": " + natsStatus_GetText(status);
        return nullptr;
    }
    jsOptions jsOptions;
    jsOptions_Init(&jsOptions);
    jsOptions.Wait = kJetStreamWaitMs;
    jsOptions.PublishAsync.MaxPending = kAsyncPending;
    // Making the context asks the broker nothing; the account request is what shows that JetStream
    // answers. Its result is not used otherwise.
    jsAccountInfo* account = nullptr;
    if (natsConnection_JetStream(&broker->jetStream_, broker->connection_, &jsOptions) != NATS_OK ||
        js_GetAccountInfo(&account, broker->jetStream_, nullptr, nullptr) != NATS_OK) {
        *error = "the broker at " + urls + " has no JetStream (nats-server needs -js)";
        return nullptr;
    }
    jsAccountInfo_Destroy(account);
    return broker;
}

Broker::~Broker() {
    {
        // tell() holds this lock while the notice runs, so a running notice is waited for here and
        // none starts afterwards, not even for the disconnect that closing below may raise.
        const std::lock_guard lock(callbacks_);
        notice_ = nullptr;
    }
    // After stopDeliveries the list is empty and this does nothing; waiting for running handlers
    // is that method's work.
    for (natsSubscription* sub : subscriptions_) {
        natsSubscription_Unsubscribe(sub);
        natsSubscription_Destroy(sub);
    }
    // The context was made from the connection, so it goes first.
    if (jetStream_) jsCtx_Destroy(jetStream_);
    if (connection_) {
        natsConnection_Close(connection_);
        std::unique_lock lock(callbacks_);
        // The closed callback may come before this wait or during it; the closed_ flag covers
        // both. After two seconds the destructor goes on without it.
        closedSeen_.wait_for(lock, std::chrono::milliseconds(kFlushTimeoutMs),
                             [this] { return closed_; });
        lock.unlock();
        natsConnection_Destroy(connection_);
    }
}

void Broker::publish(const std::string& subject, std::string_view data) {
    // The length goes along explicitly, so the data needs no terminating zero and may contain
    // zeros.
    natsConnection_Publish(connection_, subject.c_str(), data.data(),
                           static_cast<int>(data.size()));
}

void Broker::publish(const std::string& subject, const std::string& reply, std::string_view data) {
    natsConnection_PublishRequest(connection_, subject.c_str(), reply.c_str(), data.data(),
                                  static_cast<int>(data.size()));
}

bool Broker::subscribe(const std::string& subject, const std::string& queue, Handler handler) {
    // libnats keeps the handler's bare address. Held through a unique_ptr it stays put when the
    // vector grows; a handler stored in the vector itself would move.
    handlers_.push_back(std::make_unique<Handler>(std::move(handler)));
    natsSubscription* sub = nullptr;
    const natsStatus status =
        queue.empty()
            ? natsConnection_Subscribe(&sub, connection_, subject.c_str(), &Broker::onMessage,
                                       handlers_.back().get())
            : natsConnection_QueueSubscribe(&sub, connection_, subject.c_str(), queue.c_str(),
                                            &Broker::onMessage, handlers_.back().get());
    return status == NATS_OK && keep(sub);
}

bool Broker::subscribeBounces(const std::string& subject, Bounce bounce) {
    bounces_.push_back(std::make_unique<Bounce>(std::move(bounce)));
    natsSubscription* sub = nullptr;
    return natsConnection_Subscribe(&sub, connection_, subject.c_str(), &Broker::onBounce,
                                    bounces_.back().get()) == NATS_OK &&
           keep(sub);
}

// Returns true in every case, so that it can end the callers' chain of conditions. The byte limit
// is set here, per subscription, since the connection's option counts messages only.
bool Broker::keep(natsSubscription* sub) {
    natsSubscription_SetPendingLimits(sub, kPendingMessages, kPendingBytes);
    subscriptions_.push_back(sub);
    return true;
}

void Broker::stopDeliveries() {
    // All drains are started before the first wait, so the subscriptions empty side by side. A
    // drain takes no new messages but still delivers the waiting ones, on the delivery thread;
    // called from a handler, this would wait for itself until the timeout.
    for (natsSubscription* sub : subscriptions_) natsSubscription_Drain(sub);
    for (natsSubscription* sub : subscriptions_) {
        natsSubscription_WaitForDrainCompletion(sub, kFlushTimeoutMs);
        natsSubscription_Destroy(sub);
    }
    // The destructor walks the same list and would destroy these subscriptions a second time.
    subscriptions_.clear();
}

void Broker::flush() {
    natsConnection_FlushTimeout(connection_, kFlushTimeoutMs);
}

void Broker::onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    const auto& handler = *static_cast<Handler*>(closure);
    // Both views point into the message, which is destroyed right after the call: a handler that
    // needs the text later must copy it.
    handler(
        natsMsg_GetSubject(msg),
        std::string_view(natsMsg_GetData(msg), static_cast<size_t>(natsMsg_GetDataLength(msg))));
    natsMsg_Destroy(msg);
}

void Broker::onBounce(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    // The subject passed on is the reply subject of the publish nobody heard, which is how the
    // sender can tell which one it was. Other messages on it are dropped.
    if (natsMsg_IsNoResponders(msg)) (*static_cast<Bounce*>(closure))(natsMsg_GetSubject(msg));
    natsMsg_Destroy(msg);
}

void Broker::tell(bool up) {
    // The notice runs under the lock, so it must not destroy the broker, whose destructor takes
    // the same lock.
    const std::lock_guard lock(callbacks_);
    if (notice_) notice_(up);
}

void Broker::onDisconnected(natsConnection*, void* closure) {
    static_cast<Broker*>(closure)->tell(false);
}

void Broker::onReconnected(natsConnection*, void* closure) {
    static_cast<Broker*>(closure)->tell(true);
}

void Broker::onClosed(natsConnection*, void* closure) {
    auto* broker = static_cast<Broker*>(closure);
    // Held through notify_all: the destructor cannot leave its wait, and so cannot destroy
    // closedSeen_, before this callback has finished with it.
    const std::lock_guard lock(broker->callbacks_);
    broker->closed_ = true;
    broker->closedSeen_.notify_all();
}

}  // namespace server
