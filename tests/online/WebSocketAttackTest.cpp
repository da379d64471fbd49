// What a browser page, or a stranger posing as one, can try against the gateway's WebSocket
// listener, against a real broker and service: each row is one attempt and the outcome a sound
// service gives. The client here writes the protocol's frames by hand, as a stranger would.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol/Wire.h"
#include "tests/online/ServiceHarness.h"

namespace {

using namespace std::chrono_literals;
using namespace service_harness;

constexpr const char* kOrigin = "http://127.0.0.1:8080";
// Short enough that the row which dribbles its request is cut off after a few bytes; that row
// allows 5 s in all.
constexpr const char* kHandshakeSeconds = "1";

// An empty `origin` leaves the header out altogether instead of sending it blank. `extra` must
// consist of whole header lines, each with its own CRLF, because the blank line that ends the
// request follows it directly.
std::string upgradeRequest(const std::string& origin, const std::string& extra = "") {
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!origin.empty()) request += "Origin: " + origin + "\r\n";
    return request + extra + "\r\n";
}

// A client frame: masked, as every client's must be. `length` may claim more than `payload`.
std::string frame(std::uint8_t opcode, const std::string& payload,
                  std::uint64_t length = UINT64_MAX) {
    // UINT64_MAX stands for "as long as the payload", since a default argument cannot refer to
    // another parameter.
    if (length == UINT64_MAX) length = payload.size();
    // 0x80 marks the frame as the last of its message and the low four bits are the opcode, so a
    // text frame starts with 0x81.
    std::string out(1, static_cast<char>(0x80 | opcode));
    // The length takes one of three forms: up to 125 it sits in the second byte, 126 there
    // announces two more bytes, and 127 announces eight. The 0x80 in that byte says that a mask
    // follows.
    if (length < 126) {
        out += static_cast<char>(0x80 | length);
    } else if (length < 65536) {
        out += static_cast<char>(0x80 | 126);
        // High byte first: a length of 300 goes out as 0x01 0x2c, the cast keeping the low eight
        // bits of each shift.
        for (int shift = 8; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    } else {
        out += static_cast<char>(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    out.append(mask, 4);
    // Just the bytes that exist are written, whatever `length` claimed, so a receiver that
    // believes the claim is left waiting for the rest.
    for (std::size_t i = 0; i < payload.size(); ++i)
        out += static_cast<char>(payload[i] ^ mask[i % 4]);
    return out;
}

// A WebSocket client on a raw socket: the opening request, masked text frames out, the server's
// frames in.
class WebClient {
  public:
    // `source` picks the address the client connects from: clients with the same number share one
    // per-address limit, as the row with 50 and 51 shows.
    WebClient(int port, int source) : socket_(port, source) {}

    // Sends the opening request; the status code of the answer (0: none, the stream ended).
    int open(const std::string& origin = kOrigin) {
        socket_.send(upgradeRequest(origin));
        return status();
    }
    int status() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // The work is done in the condition: read until the blank line after the headers is in, or
        // until fill() reports the end or the deadline.
        while (in_.find("\r\n\r\n") == std::string::npos && fill(deadline)) {
        }
        const std::size_t end = in_.find("\r\n\r\n");
        // Twelve characters are "HTTP/1.1 101", the least that holds a status code; the code
        // itself is the three characters from index 9.
        if (end == std::string::npos || in_.size() < 12) return 0;
        const int code = std::atoi(in_.substr(9, 3).c_str());
        // Bytes after the headers stay in the buffer, because the first frames may arrive in the
        // same read as the answer and take() expects them at the front.
        in_.erase(0, end + 4);
        return code;
    }
    void send(const std::string& bytes) { socket_.send(bytes); }
    void text(const std::string& message) { send(frame(0x1, message)); }
    // The next text message whose op is `op`; null after the patience or the end.
    Json::Value await(const std::string& op, std::chrono::milliseconds patience = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            std::uint8_t opcode = 0;
            std::string payload;
            // Frames already buffered are used up before the socket is read again. Messages with
            // another op are dropped on the way, so callers must await messages in the order the
            // service sends them.
            while (!take(opcode, payload)) {
                if (!fill(deadline)) return Json::Value();
            }
            // A close frame does not end the wait: its code is kept and reading goes on, so that
            // fill() can see the stream itself end and set ended_.
            if (opcode == 0x8) {
                // The code is two bytes, high byte first: 0x03 0xf1 gives 3 * 256 + 241 = 1009. A
                // close frame without a code counts as 0.
                closeCode_ = payload.size() >= 2 ? (static_cast<std::uint8_t>(payload[0]) << 8) |
                                                       static_cast<std::uint8_t>(payload[1])
                                                 : 0;
                continue;
            }
            const std::optional<Json::Value> got = wire::parse(payload);
            if (opcode == 0x1 && got && (*got)["op"].asString() == op) return *got;
        }
    }
    // The comma operator sends the ping first and then yields whether its pong came.
    bool served() { return text(R"({"op":"ping"})"), !await("pong").isNull(); }
    // Whether the service ended the stream within the patience.
    bool closedWithin(std::chrono::milliseconds patience) {
        // No message has this op, so await() returns just at the end of the stream or of the
        // patience, and ended_ tells which. Anything received meanwhile is discarded, apart from
        // the close code.
        await("never sent", patience);
        return ended_;
    }
    bool closedByService() { return closedWithin(kPatience); }
    int closeCode() const { return closeCode_; }

  private:
    // True once new bytes were appended; false when the deadline passed or the stream ended, which
    // only ended_ tells apart.
    bool fill(std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{socket_.fd(), POLLIN, 0};
            // Waiting in slices of 20 ms keeps the deadline checked while the service is silent.
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(socket_.fd(), buffer, sizeof buffer, 0);
            // Zero is an orderly end and a negative result an error such as a reset; both count as
            // the service having ended the stream.
            if (n <= 0) {
                ended_ = true;
                return false;
            }
            in_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }
    // One whole server frame (unmasked, short) off the front of what came in.
    bool take(std::uint8_t& opcode, std::string& payload) {
        // While a frame is incomplete the buffer is left untouched, so await() can read more and
        // simply call again.
        if (in_.size() < 2) return false;
        std::size_t length = static_cast<std::uint8_t>(in_[1]) & 0x7f;
        std::size_t header = 2;
        if (length == 126) {
            if (in_.size() < 4) return false;
            length = (static_cast<std::uint8_t>(in_[2]) << 8) | static_cast<std::uint8_t>(in_[3]);
            header = 4;
        }
        if (in_.size() < header + length) return false;
        opcode = static_cast<std::uint8_t>(in_[0]) & 0x0f;
        payload = in_.substr(header, length);
        in_.erase(0, header + length);
        return true;
    }

    Client socket_;
    // Bytes received but not yet consumed, shared by status() and take().
    std::string in_;
    bool ended_ = false;
    int closeCode_ = 0;
};

// Runs the service with a browser listener beside the line listener, so a test can reach it
// through webPort_ and through port_.
class WebSocketAttackTest : public ServiceTest {
  protected:
    std::vector<std::string> serviceArgs() const override {
        // Port 0 lets the system choose a free port; the one chosen for browsers comes back
        // through the web-port file, which SetUp() reads.
        return {"--listen",
                "127.0.0.1:0",
                "--listen-web",
                "127.0.0.1:0",
                "--web-origins",
                std::string(kOrigin) + ",https://example.org",
                "--web-port-file",
                temp_.file("web-port").string(),
                "--web-handshake-seconds",
                kHandshakeSeconds};
    }
    void SetUp() override {
        ServiceTest::SetUp();
        webPort_ = std::atoi(awaitFile(temp_.file("web-port")).c_str());
        // atoi gives 0 for an empty or unreadable file, so a listener that did not come up stops
        // the test here, with the service's log as the message.
        ASSERT_GT(webPort_, 0) << readFile(temp_.file("service.log"));
    }

    int webPort_ = 0;
};

// The rows run one after another against the same service. Each uses source numbers of its own (10
// to 12, 20 and 21, and so on), so connections of one row do not use up the per-address limit of
// another.
TEST_F(WebSocketAttackTest, EveryAttemptOnTheBrowserListenerHasTheSoundOutcome) {
    struct Attempt {
        const char* what;
        const char* sound;
        // Returns void because the ASSERT macros need that. A failed ASSERT leaves just its own
        // row, and the rows after it still run.
        std::function<void()> run;
    };
    const Attempt attempts[] = {
        {"a page of an allowed origin plays a line client, drops and rejoins",
         "served as a line connection: paired, moves replayed, the seat taken back with its token",
         [this] {
             WebClient web(webPort_, 10);
             ASSERT_EQ(web.open(), 101);
             Client line(port_, 11);
             web.text(quick("ann"));
             line.line(quick("bob"));
             const Json::Value start = web.await("start");
             ASSERT_FALSE(start.isNull());
             EXPECT_EQ(start["name"].asString(), "bob");
             ASSERT_FALSE(line.await("start").isNull());
             web.text(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})");
             EXPECT_EQ(line.await("msg")["n"].asInt(), 6) << "the browser's flag counts";
             Json::Value rejoin(Json::objectValue);
             rejoin["op"] = "rejoin";
             rejoin["match"] = start["match"];
             rejoin["seat"] = start["seat"];
             rejoin["token"] = start["token"];
             // The match, seat and token are all correct here; the refusal rests on the seat's
             // owner still being connected. The same request succeeds further down, once the owner
             // has gone.
             WebClient thief(webPort_, 12);
             ASSERT_EQ(thief.open(), 101);
             thief.text(wire::line(rejoin));
             EXPECT_FALSE(thief.await("seated").isNull()) << "the owner is still connected";
             // 0x03 0xe8 is 1000, the code for a normal close.
             web.send(frame(0x8, std::string("\x03\xe8", 2)));
             EXPECT_TRUE(web.closedByService());
             EXPECT_FALSE(line.await("reconnecting").isNull());
             WebClient back(webPort_, 10);
             ASSERT_EQ(back.open(), 101);
             back.text(wire::line(rejoin));
             EXPECT_FALSE(back.await("rejoined").isNull());
         }},
        {"a page of another origin, or a request without one", "refused before any message",
         [this] {
             // In turn: a foreign site, no Origin header, the allowed host on another port, and an
             // allowed origin as the mere beginning of a longer name, which a prefix comparison
             // would let through.
             for (const char* origin : {"https://evil.example", "", "http://127.0.0.1:8081",
                                        "https://example.org.evil.example"}) {
                 WebClient c(webPort_, 20);
                 EXPECT_EQ(c.open(origin), 403) << origin;
                 EXPECT_TRUE(c.closedByService()) << origin;
             }
             WebClient second(webPort_, 21);
             EXPECT_EQ(second.open("https://example.org"), 101) << "every listed origin is served";
         }},
        {"a message longer than a protocol line, or a frame claiming terabytes",
         "the connection is closed (as too big) without buffering it",
         [this] {
             WebClient big(webPort_, 30);
             ASSERT_EQ(big.open(), 101);
             big.text(R"({"op":"ping","pad":")" + std::string(600, 'x') + "\"}");
             EXPECT_TRUE(big.closedByService());
             EXPECT_EQ(big.closeCode(), 1009);
             WebClient huge(webPort_, 31);
             ASSERT_EQ(huge.open(), 101);
             // The header claims 2^40 bytes while 1000 are sent, so the service has to decide from
             // the claim and not from what arrived.
             huge.send(frame(0x1, std::string(1000, 'x'), std::uint64_t{1} << 40));
             EXPECT_TRUE(huge.closedByService());
             WebClient pieces(webPort_, 32);
             ASSERT_EQ(pieces.open(), 101);
             // A message in continuation frames that add up past the limit.
             std::string first = frame(0x1, std::string(300, 'x'));
             // Clears the final bit and keeps the text opcode. The second frame has opcode 0, a
             // continuation, and is final, so together they make one message of 600 bytes.
             first[0] = 0x01;  // not final
             pieces.send(first + frame(0x0, std::string(300, 'x')));
             EXPECT_TRUE(pieces.closedByService());
         }},
        {"an opening request that never ends, or one larger than its limit",
         "closed once the handshake's time or size is up",
         [this] {
             WebClient slow(webPort_, 40);
             const std::string request = upgradeRequest(kOrigin);
             const auto started = std::chrono::steady_clock::now();
             // A byte every 200 ms: never silent, never done.
             bool closed = false;
             // Stops short of the last two bytes, the closing CRLF, so the request can never
             // become complete.
             for (std::size_t i = 0; i + 2 < request.size() && !closed; ++i) {
                 slow.send(request.substr(i, 1));
                 // Serves as the pause between two bytes as well as the check. Sending the whole
                 // request at this pace would take over 30 s, so a close within 5 s comes from the
                 // time limit.
                 closed = slow.closedWithin(200ms);
             }
             EXPECT_TRUE(closed);
             EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
             WebClient large(webPort_, 41);
             large.send(upgradeRequest(kOrigin, "X-Pad: " + std::string(8000, 'x') + "\r\n"));
             EXPECT_EQ(large.status(), 0);
         }},
        {"many connections from one address, browsers and line clients together",
         "beyond the per-address limit they are refused; another address is served",
         [this] {
             // The vectors keep every client alive to the end of the row; a destroyed one would no
             // longer count towards the limit.
             std::vector<std::unique_ptr<Client>> lines;
             for (int i = 0; i < kPerAddress / 2; ++i) {
                 lines.push_back(std::make_unique<Client>(port_, 50));
                 ASSERT_TRUE(lines.back()->served());
             }
             std::vector<std::unique_ptr<WebClient>> webs;
             int opened = 0;
             int refused = 0;
             // Half of the limit is taken by line clients. Were kPerAddress 8, there would be 4 of
             // those, and of 8 browser attempts 4 would open and 4 get 503, which shows that both
             // listeners share one count.
             for (int i = 0; i < kPerAddress; ++i) {
                 webs.push_back(std::make_unique<WebClient>(webPort_, 50));
                 const int status = webs.back()->open();
                 opened += status == 101 ? 1 : 0;
                 refused += status == 503 ? 1 : 0;
             }
             EXPECT_EQ(opened, kPerAddress / 2);
             EXPECT_EQ(refused, kPerAddress / 2);
             WebClient other(webPort_, 51);
             EXPECT_EQ(other.open(), 101);
             EXPECT_TRUE(other.served());
         }},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(std::string(attempt.what) + ": " + attempt.sound);
        attempt.run();
    }
}

TEST_F(WebSocketAttackTest, ABrowserListenerForTheWorldWithoutTlsDoesNotStart) {
    // Origins are given but the address is open to every interface and no TLS option is set. The
    // second start below is on loopback and lacks the origins instead, so each start breaks one
    // rule.
    auto open = startService(
        {"--listen", "127.0.0.1:0", "--listen-web", "0.0.0.0:0", "--web-origins", kOrigin}, 0,
        "open-port");
    EXPECT_EQ(open->exitCode(), 2);
    auto noOrigins = startService({"--listen", "127.0.0.1:0", "--listen-web", "127.0.0.1:0"}, 0,
                                  "no-origin-port");
    EXPECT_EQ(noOrigins->exitCode(), 2);
}

}  // namespace
