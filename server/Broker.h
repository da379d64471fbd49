// Broker: the match service's one connection to the NATS broker: publishing, plain and queue-group
// subscriptions, word of the connection going down and coming back, and the JetStream context the
// service's buckets are opened through. libnats reconnects by itself (to any node of a cluster
// it was given or has learnt of) and keeps what is published meanwhile in its reconnect buffer.
// Every queue is bounded: a subscription that falls that far behind drops messages instead of
// growing without end.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct __natsConnection;
struct __natsSubscription;
struct __natsMsg;
struct __jsCtx;

namespace server {

class Broker {
  public:
    using Handler = std::function<void(std::string_view subject, std::string_view data)>;
    using Notice = std::function<void(bool up)>;

    using Bounce = std::function<void(std::string_view subject)>;

    // The service's account on the broker; empty for a broker without authentication.
    struct Credentials {
        std::string user;
        std::string password;
    };
    // Reads "user = NAME" and "password = SECRET" lines from a file only its owner can read;
    // nullopt (and *error) otherwise.
    static std::optional<Credentials> readCredentials(const std::string& path, std::string* error);

    // nullptr (and *error) when none of the brokers in `urls` (comma-separated) can be reached,
    // the broker refuses the account or has no JetStream.
    static std::unique_ptr<Broker> connect(const std::string& urls, const std::string& name,
                                           const Credentials& credentials, Notice notice,
                                           std::string* error);
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    void publish(const std::string& subject, std::string_view data);
    // Publishes with a reply subject: when nobody subscribes to `subject`, the broker answers on
    // `reply` at once, which a subscribeBounces handler hears.
    void publish(const std::string& subject, const std::string& reply, std::string_view data);
    // `queue` empty: every subscriber gets each message; otherwise one member of the group.
    bool subscribe(const std::string& subject, const std::string& queue, Handler handler);
    // Only the broker's "no one subscribes" answers to publishes whose reply matches `subject`.
    bool subscribeBounces(const std::string& subject, Bounce bounce);
    // Sends what is buffered and waits for the broker to acknowledge it.
    void flush();
    // Ends every subscription and waits until no handler runs any more, so that what the
    // handlers use may go away; the connection stays for JetStream.
    void stopDeliveries();
    __jsCtx* jetStream() const { return jetStream_; }
    __natsConnection* connection() const { return connection_; }

  private:
    Broker() = default;
    static void onMessage(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* closure);
    static void onBounce(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* closure);
    bool keep(__natsSubscription* sub);
    static void onDisconnected(__natsConnection*, void* closure);
    static void onReconnected(__natsConnection*, void* closure);
    static void onClosed(__natsConnection*, void* closure);
    void tell(bool up);

    __natsConnection* connection_ = nullptr;
    __jsCtx* jetStream_ = nullptr;
    // libnats calls the connection's callbacks on a thread of its own, up to its closed callback,
    // which may come after natsConnection_Destroy returns: the broker waits for it before it goes.
    std::mutex callbacks_;
    std::condition_variable closedSeen_;
    bool closed_ = false;
    Notice notice_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    std::vector<std::unique_ptr<Bounce>> bounces_;
    std::vector<__natsSubscription*> subscriptions_;
};

}  // namespace server
