// Broker: libnats options (endless reconnects, one shared delivery thread) and the callbacks.
#include "server/Broker.h"

#include <nats/nats.h>

namespace server {

namespace {

// Wraps a libnats connection so that the rest of the server deals in strings and std::function.
// connect() builds the object and registers it as the closure of the connection callbacks;
// subscribe() does the same with a stored handler for messages. libnats calls the static
// functions, which turn the closure back into its object and pass the event on.
constexpr int kReconnectWaitMs = 250;
constexpr int kFlushTimeoutMs = 2000;

}  // namespace

std::unique_ptr<Broker> Broker::connect(const std::string& url, const std::string& name,
                                        Notice notice, std::string* error) {
    std::unique_ptr<Broker> broker(new Broker());
    // Set before connecting, because the callbacks registered below read it through the raw
    // pointer.
    broker->notice_ = std::move(notice);
    natsOptions* options = nullptr;
    if (natsOptions_Create(&options) != NATS_OK) {
        *error = "cannot create broker options";
        return nullptr;
    }
    natsOptions_SetURL(options, url.c_str());
    natsOptions_SetName(options, name.c_str());
    natsOptions_SetMaxReconnect(options, -1);
    natsOptions_SetReconnectWait(options, kReconnectWaitMs);
    natsOptions_SetDisconnectedCB(options, &Broker::onDisconnected, broker.get());
    natsOptions_SetReconnectedCB(options, &Broker::onReconnected, broker.get());
    // Messages of every subscription arrive on one thread, in order.
    natsOptions_UseGlobalMessageDelivery(options, true);
    const natsStatus status = natsConnection_Connect(&broker->connection_, options);
    // The connection works from its own copy of the options, so ours can go whether or not
    // connecting succeeded.
    natsOptions_Destroy(options);
    if (status != NATS_OK) {
        *error =
            std::string("cannot reach the broker at ") + url + ": " + natsStatus_GetText(status);
        return nullptr;
    }
    return broker;
}

Broker::~Broker() {
    notice_ = nullptr;
    for (natsSubscription* sub : subscriptions_) {
        natsSubscription_Unsubscribe(sub);
        natsSubscription_Destroy(sub);
    }
    // Null when connect() gave up early and the half-built object is being destroyed.
    if (connection_) {
        natsConnection_Close(connection_);
        natsConnection_Destroy(connection_);
    }
}

void Broker::publish(const std::string& subject, std::string_view data) {
    natsConnection_Publish(connection_, subject.c_str(), data.data(),
                           static_cast<int>(data.size()));
}

bool Broker::subscribe(const std::string& subject, const std::string& queue, Handler handler) {
    // libnats keeps a raw pointer to the handler. Holding it by unique_ptr keeps that address
    // fixed when the vector grows.
    handlers_.push_back(std::make_unique<Handler>(std::move(handler)));
    natsSubscription* sub = nullptr;
    const natsStatus status =
        queue.empty()
            ? natsConnection_Subscribe(&sub, connection_, subject.c_str(), &Broker::onMessage,
                                       handlers_.back().get())
            : natsConnection_QueueSubscribe(&sub, connection_, subject.c_str(), queue.c_str(),
                                            &Broker::onMessage, handlers_.back().get());
    if (status != NATS_OK) return false;
    // Slow consumers would drop messages; the limits follow the message rate instead.
    natsSubscription_SetPendingLimits(sub, -1, -1);
    subscriptions_.push_back(sub);
    return true;
}

void Broker::flush() {
    // Waits at most kFlushTimeoutMs, and the caller is not told whether the time ran out.
    natsConnection_FlushTimeout(connection_, kFlushTimeoutMs);
}

void Broker::onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
    const auto& handler = *static_cast<Handler*>(closure);
    // Both views point into the message, which is destroyed right after; a handler must copy what
    // it wants to keep.
    handler(
        natsMsg_GetSubject(msg),
        std::string_view(natsMsg_GetData(msg), static_cast<size_t>(natsMsg_GetDataLength(msg))));
    natsMsg_Destroy(msg);
}

void Broker::onDisconnected(natsConnection*, void* closure) {
    auto* broker = static_cast<Broker*>(closure);
    if (broker->notice_) broker->notice_(false);
}

void Broker::onReconnected(natsConnection*, void* closure) {
    auto* broker = static_cast<Broker*>(closure);
    if (broker->notice_) broker->notice_(true);
}

}  // namespace server
