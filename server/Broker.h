// Broker: the match service's one connection to the NATS broker: publishing, plain and queue-group
// subscriptions, and word of the connection going down and coming back. libnats reconnects by
// itself and keeps what is published meanwhile in its reconnect buffer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct __natsConnection;
struct __natsSubscription;
struct __natsMsg;

namespace server {

class Broker {
  public:
    using Handler = std::function<void(std::string_view subject, std::string_view data)>;
    using Notice = std::function<void(bool up)>;

    // nullptr (and *error) when the broker at `url` cannot be reached.
    static std::unique_ptr<Broker> connect(const std::string& url, const std::string& name,
                                           Notice notice, std::string* error);
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    void publish(const std::string& subject, std::string_view data);
    // `queue` empty: every subscriber gets each message; otherwise one member of the group.
    bool subscribe(const std::string& subject, const std::string& queue, Handler handler);
    // Sends what is buffered and waits for the broker to acknowledge it.
    void flush();

  private:
    Broker() = default;
    static void onMessage(__natsConnection*, __natsSubscription*, __natsMsg* msg, void* closure);
    static void onDisconnected(__natsConnection*, void* closure);
    static void onReconnected(__natsConnection*, void* closure);

    __natsConnection* connection_ = nullptr;
    Notice notice_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    std::vector<__natsSubscription*> subscriptions_;
};

}  // namespace server
