// WebSocketSession: Boost.Beast's WebSocket stream over an in-memory byte stream. Beast's
// operations run on an io_context that the gateway loop polls; the byte stream completes a read
// when the gateway hands in bytes and a write at once (the bytes go to the gateway's output), so
// no socket, timer or thread of Beast's own is involved.
#include "server/WebSocketSession.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket.hpp>
#include <optional>
#include <vector>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using beast::error_code;

struct WebSocketEngine::Context {
    net::io_context io{1};
    // Kept while the engine lives, so that polling an idle context never stops it.
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
};

WebSocketEngine::WebSocketEngine() : context_(std::make_unique<Context>()) {}

WebSocketEngine::~WebSocketEngine() {
    // Sessions gone before the engine leave steps that only fail and let go of their state.
    context_->work.reset();
    context_->io.run();
}

void WebSocketEngine::poll() {
    context_->io.poll();
}

namespace {

constexpr std::size_t kWriteBufferBytes = 512;

// The transport under the WebSocket stream: the bytes the gateway read, and a sink for the bytes
// the gateway is to write.
class ByteStream {
  public:
    using executor_type = net::io_context::executor_type;

    ByteStream(net::io_context& io, std::function<void(std::string_view)> output)
        : io_(&io), output_(std::move(output)) {}

    executor_type get_executor() noexcept { return io_->get_executor(); }

    void feed(std::string_view bytes) {
        input_.append(bytes);
        completeRead();
    }
    // Bytes taken from the stream but not used, put back in front of the rest.
    void unread(std::string_view bytes) { input_.insert(0, bytes); }
    std::size_t waiting() const { return input_.size(); }
    // From now on reads and writes fail (the session is over); a read waiting for bytes ends.
    void drop() {
        dropped_ = true;
        completeRead();
    }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto done, const Buffers& into) {
                read_ = std::make_unique<ReadOf<Buffers, decltype(done)>>(into, std::move(done));
                completeRead();
            },
            handler, buffers);
    }

    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto done, const Buffers& from) {
                std::size_t written = 0;
                if (!dropped_) {
                    for (auto it = net::buffer_sequence_begin(from);
                         it != net::buffer_sequence_end(from); ++it) {
                        const net::const_buffer piece(*it);
                        output_({static_cast<const char*>(piece.data()), piece.size()});
                        written += piece.size();
                    }
                }
                const error_code ec = dropped_ ? net::error::operation_aborted : error_code{};
                net::post(*io_, beast::bind_front_handler(std::move(done), ec, written));
            },
            handler, buffers);
    }

  private:
    struct Read {
        virtual ~Read() = default;
        // Copies what `input` has into the read's buffers and posts its completion.
        virtual void complete(std::string& input, bool dropped, net::io_context& io) = 0;
    };
    template <class Buffers, class Handler>
    struct ReadOf final : Read {
        ReadOf(const Buffers& b, Handler h) : buffers(b), handler(std::move(h)) {}
        void complete(std::string& input, bool dropped, net::io_context& io) override {
            const std::size_t n = dropped ? 0 : net::buffer_copy(buffers, net::buffer(input));
            input.erase(0, n);
            const error_code ec = dropped ? net::error::operation_aborted : error_code{};
            net::post(io, beast::bind_front_handler(std::move(handler), ec, n));
        }
        Buffers buffers;
        Handler handler;
    };

    void completeRead() {
        if (!read_ || (input_.empty() && !dropped_)) return;
        // Taken out first: the completion may start the next read.
        const std::unique_ptr<Read> read = std::move(read_);
        read->complete(input_, dropped_, *io_);
        // Most of the time nothing waits: its room is given back.
        if (input_.empty()) std::string().swap(input_);
    }

    net::io_context* io_;
    std::function<void(std::string_view)> output_;
    std::string input_;
    std::unique_ptr<Read> read_;
    bool dropped_ = false;
};

// Beast ends a closed or failed session through these; the gateway closes the socket itself.
void beast_close_socket(ByteStream& stream) {
    stream.drop();
}

template <class Handler>
void async_teardown(beast::role_type, ByteStream& stream, Handler&& handler) {
    stream.drop();
    net::post(stream.get_executor(), beast::bind_front_handler(std::move(handler), error_code{}));
}

// The answer to an opening request that is refused, with nothing after it.
std::string refusal(const char* status) {
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Length: 0\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n";
}

}  // namespace

struct WebSocketSession::State : std::enable_shared_from_this<State> {
    State(net::io_context& context, const WebSocketLimits& l, Output o, Message m, Ended e)
        : io(context),
          limits(l),
          output(std::move(o)),
          message(std::move(m)),
          ended(std::move(e)),
          ws(context, [this](std::string_view bytes) {
              if (!detached) output(bytes);
          }) {}

    void start() {
        request->header_limit(static_cast<std::uint32_t>(limits.handshakeBytes));
        request->body_limit(0);
        http::async_read(
            ws.next_layer(), buffer, *request,
            [self = shared_from_this()](error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(error_code ec) {
        if (detached) return;
        if (ec) return finish();
        const auto& head = request->get();
        if (!websocket::is_upgrade(head)) {
            output(refusal("400 Bad Request"));
            return finish();
        }
        const std::string_view origin(head[http::field::origin].data(),
                                      head[http::field::origin].size());
        if (std::find(limits.origins.begin(), limits.origins.end(), origin) ==
            limits.origins.end()) {
            output(refusal("403 Forbidden"));
            return finish();
        }
        // A client may send its first frames right behind the request.
        ws.next_layer().unread({static_cast<const char*>(buffer.data().data()), buffer.size()});
        buffer.consume(buffer.size());
        buffer.shrink_to_fit();
        ws.read_message_max(limits.messageBytes);
        ws.auto_fragment(false);
        // Replies are short; a gateway holds tens of thousands of sessions.
        ws.write_buffer_bytes(kWriteBufferBytes);
        ws.text(true);
        ws.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, "minegrid-match");
        }));
        ws.async_accept(head, [self = shared_from_this()](error_code ec) { self->onAccept(ec); });
    }

    void onAccept(error_code ec) {
        if (detached) return;
        if (ec) return finish();
        opened = true;
        // The opening request is answered: only the frames are kept from now on.
        request.reset();
        read();
    }

    void read() {
        ws.async_read(incoming, [self = shared_from_this()](error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(error_code ec) {
        if (detached) return;
        if (ec) return finish();
        // Requests are text; anything else is not from our client and is left unanswered.
        if (ws.got_text()) message(beast::buffers_to_string(incoming.data()));
        incoming.clear();
        // Messages are a few seconds apart: nothing is kept for one between them.
        incoming.shrink_to_fit();
        if (!detached && !over) read();
    }

    void send(std::string_view text) {
        if (!opened || over || detached) return;
        outbox.emplace_back(text);
        if (!writing) writeNext();
    }

    void writeNext() {
        writing = true;
        ws.async_write(net::buffer(outbox.front()),
                       [self = shared_from_this()](error_code ec, std::size_t) {
                           self->writing = false;
                           self->outbox.erase(self->outbox.begin());
                           if (self->detached) return;
                           if (ec) return self->finish();
                           if (!self->outbox.empty()) self->writeNext();
                       });
    }

    void received(std::string_view bytes) {
        if (over) return;
        ws.next_layer().feed(bytes);
        io.poll();
        // A client that sends faster than its messages are taken is not one of ours.
        if (ws.next_layer().waiting() > limits.backlogBytes) finish();
    }

    void finish() {
        if (over) return;
        over = true;
        ws.next_layer().drop();
        if (!detached) ended();
    }

    net::io_context& io;
    const WebSocketLimits& limits;
    Output output;
    Message message;
    Ended ended;
    websocket::stream<ByteStream> ws;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::empty_body>> request{std::in_place};
    beast::flat_buffer incoming;
    std::vector<std::string> outbox;
    bool writing = false;
    bool opened = false;
    bool over = false;
    // The session object is gone: steps still under way only fail and let go.
    bool detached = false;
};

WebSocketSession::WebSocketSession(WebSocketEngine& engine, const WebSocketLimits& limits,
                                   Output output, Message message, Ended ended)
    : state_(std::make_shared<State>(engine.context_->io, limits, std::move(output),
                                     std::move(message), std::move(ended))) {
    state_->start();
}

WebSocketSession::~WebSocketSession() {
    state_->detached = true;
    state_->over = true;
    state_->ws.next_layer().drop();
}

void WebSocketSession::received(std::string_view bytes) {
    state_->received(bytes);
}

void WebSocketSession::send(std::string_view text) {
    state_->send(text);
}

bool WebSocketSession::open() const {
    return state_->opened && !state_->over;
}

}  // namespace server
