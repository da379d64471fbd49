// MatchSocket: the browser's WebSocket to the match service's gateway, one JSON request or reply
// per text message. Its events come on the page's one thread, between frames.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace online {

class MatchSocket {
  public:
    struct Events {
        std::function<void()> opened;
        std::function<void(std::string_view text)> message;
        // The connection failed or ended (after opened, or instead of it).
        std::function<void()> closed;
    };

    explicit MatchSocket(Events events);
    ~MatchSocket();
    MatchSocket(const MatchSocket&) = delete;
    MatchSocket& operator=(const MatchSocket&) = delete;

    // Starts connecting to `url` ("wss://host:port" or, on this machine, "ws://"); false when the
    // browser refuses the address at once (the reason on the console).
    bool open(const std::string& url);
    // One message, while open.
    void send(const std::string& text);
    // Ends the connection without any more events.
    void close();
    bool isOpen() const { return open_; }
    // Connecting or open.
    bool active() const { return socket_ > 0; }

  private:
    void ended();

    Events events_;
    int socket_ = 0;
    bool open_ = false;
};

}  // namespace online
