// MatchSocket: emscripten's WebSocket calls; a socket that ends is deleted at once, so a late
// event of it never reaches a newer one.
#include "host/web/online/MatchSocket.h"

#include <emscripten/websocket.h>

#include <cstdio>

namespace online {

MatchSocket::MatchSocket(Events events) : events_(std::move(events)) {}

MatchSocket::~MatchSocket() {
    close();
}

bool MatchSocket::open(const std::string& url) {
    close();
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        std::fprintf(stderr, "match client: the browser refused %s (%d)\n", url.c_str(), socket);
        return false;
    }
    socket_ = socket;
    emscripten_websocket_set_onopen_callback(
        socket, this, [](int, const EmscriptenWebSocketOpenEvent*, void* self) -> EM_BOOL {
            auto* s = static_cast<MatchSocket*>(self);
            s->open_ = true;
            if (s->events_.opened) s->events_.opened();
            return EM_TRUE;
        });
    emscripten_websocket_set_onmessage_callback(
        socket, this, [](int, const EmscriptenWebSocketMessageEvent* event, void* self) -> EM_BOOL {
            auto* s = static_cast<MatchSocket*>(self);
            // Text messages come with a terminating zero that is not part of them.
            if (event->isText && event->numBytes > 0 && s->events_.message) {
                s->events_.message(
                    {reinterpret_cast<const char*>(event->data), event->numBytes - 1});
            }
            return EM_TRUE;
        });
    emscripten_websocket_set_onerror_callback(
        socket, this, [](int, const EmscriptenWebSocketErrorEvent*, void* self) -> EM_BOOL {
            static_cast<MatchSocket*>(self)->ended();
            return EM_TRUE;
        });
    emscripten_websocket_set_onclose_callback(
        socket, this, [](int, const EmscriptenWebSocketCloseEvent*, void* self) -> EM_BOOL {
            static_cast<MatchSocket*>(self)->ended();
            return EM_TRUE;
        });
    return true;
}

void MatchSocket::ended() {
    // An error is followed by a close: only the first is told.
    if (socket_ <= 0) return;
    close();
    if (events_.closed) events_.closed();
}

void MatchSocket::send(const std::string& text) {
    if (open_) emscripten_websocket_send_utf8_text(socket_, text.c_str());
}

void MatchSocket::close() {
    if (socket_ <= 0) return;
    const EMSCRIPTEN_WEBSOCKET_T socket = socket_;
    socket_ = 0;
    open_ = false;
    emscripten_websocket_close(socket, 1000, "");
    emscripten_websocket_delete(socket);
}

}  // namespace online
