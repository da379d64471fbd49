// WebSocketSession: the WebSocket protocol of one browser's connection to the gateway, over bytes
// that the gateway reads and writes itself. The gateway keeps the socket, its TLS session, its
// limits and its event loop; the session turns what the client sent into whole text messages
// (the same JSON requests the line protocol carries) and the gateway's replies into frames. It
// answers the opening HTTP request only from a page of an allowed origin, within a size limit,
// and caps every message at one protocol line.
//
// The sessions of one gateway loop share a WebSocketEngine and are used on that loop's thread (or
// under its lock) only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct WebSocketLimits {
    // Pages allowed to connect, as browsers send them in the Origin header
    // ("https://example.org", "http://127.0.0.1:8080"); a request from any other is refused.
    std::vector<std::string> origins;
    // The opening request, headers included.
    std::size_t handshakeBytes = 4096;
    // One message's payload.
    std::size_t messageBytes = 512;
    // Bytes a client may send ahead of what the session has taken.
    std::size_t backlogBytes = 1 << 16;
};

// What runs the sessions' protocol steps: one per gateway loop.
class WebSocketEngine {
  public:
    WebSocketEngine();
    ~WebSocketEngine();
    WebSocketEngine(const WebSocketEngine&) = delete;
    WebSocketEngine& operator=(const WebSocketEngine&) = delete;

    // Runs every step that is ready (replies written, the next message read).
    void poll();

  private:
    friend class WebSocketSession;
    struct Context;
    std::unique_ptr<Context> context_;
};

class WebSocketSession {
  public:
    // Bytes for the gateway to write to the client.
    using Output = std::function<void(std::string_view bytes)>;
    // A whole text message from the client.
    using Message = std::function<void(std::string_view text)>;
    // The session is over (the client closed, broke the protocol, sent too much or was refused);
    // what it had to say is in the output already.
    using Ended = std::function<void()>;

    // `limits` must outlive the session.
    WebSocketSession(WebSocketEngine& engine, const WebSocketLimits& limits, Output output,
                     Message message, Ended ended);
    ~WebSocketSession();
    WebSocketSession(const WebSocketSession&) = delete;
    WebSocketSession& operator=(const WebSocketSession&) = delete;

    // Bytes the client sent (out of TLS already); messages and output follow before it returns.
    void received(std::string_view bytes);
    // One text message to the client, written in order; dropped before the handshake is done or
    // after the end.
    void send(std::string_view text);
    // The handshake is done.
    bool open() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace server
