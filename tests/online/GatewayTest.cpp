// The match service's door for players, over real loopback sockets: every request is stamped
// with the sender's own address, match messages go only into the match the service named, and
// replies reach the right connection among many.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/Gateway.h"
#include "server/protocol/Wire.h"

namespace {

using namespace std::chrono_literals;

// Runs a real Gateway on a thread of its own while the test stands at both of its ends: as the
// players, through plain sockets, and as the broker, through the publish callback, deliver and
// bounced. A line written by send comes out in published_, where waitPublished picks it up by its
// place in the order; what deliver hands in comes out of receive. Connections are addressed as
// mg.gw.t1.1, mg.gw.t1.2 and so on, in the order they were made. The waits give up after this
// patience, so a lost message shows up as a failed comparison and not as a hang.
constexpr auto kPatience = 5s;

// One call of the publish callback. A default one stands for a wait that ran out: its strings are
// empty and its envelope is null. reply is the address that bounced takes when nobody heard the
// message.
struct Published {
    std::string subject;
    std::string reply;
    Json::Value envelope;
};

class GatewayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loop sleeps long between events, so a reply whose wake-up was lost would wait
        // past the patience instead of being written on the next short turn.
        server::GatewaySettings settings;
        settings.idleSeconds = 30;
        settings.liveSeconds = 0;
        settings.maxPerAddress = 1000;
        gateway_ = std::make_unique<server::Gateway>(
            settings, "t1",
            [this](const std::string& s, const std::string& r, const std::string& d) {
                // The callback fills published_ while the test's thread reads it in waitPublished,
                // so both hold this mutex.
                const std::lock_guard lock(mutex_);
                // Only the text up to the first newline is parsed, or all of it when there is
                // none. The result is dereferenced unchecked, so a publication has to begin with
                // one valid envelope.
                published_.push_back({s, r, *wire::parse(d.substr(0, d.find('\n')))});
                changed_.notify_all();
            });
        std::string error;
        ASSERT_TRUE(gateway_->listen(&error)) << error;
        // The thread starts only once listen has succeeded. When the assertion above fails, loop_
        // stays empty, which is why TearDown asks whether it is joinable.
        loop_ = std::thread([this] { gateway_->run(stop_); });
    }
    // The order matters: the flag is set before the loop is woken, or it could go back to sleep
    // without seeing it, and the client sockets are closed only after the loop has ended.
    void TearDown() override {
        stop_ = true;
        gateway_->brokerState(true);  // wakes the loop to see the stop
        if (loop_.joinable()) loop_.join();
        for (int fd : clients_) ::close(fd);
    }

    // The descriptor is also kept in clients_, and TearDown closes it, so a test must not close it
    // itself. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    int connect() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(gateway_->port()));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        clients_.push_back(fd);
        return fd;
    }
    static void send(int fd, const std::string& line) {
        const std::string text = line + "\n";
        // The whole line has to go out in one write; a short write fails here instead of leaving
        // half a line behind.
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line the client receives; empty at the end of the stream or after the patience.
    static std::string receive(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        char ch = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // Polling in slices of 50 ms lets the loop look at the deadline even when the gateway
            // stays silent.
            if (poll(&p, 1, 50) <= 0) continue;
            // Reading one byte at a time leaves whatever follows the newline in the socket for the
            // next call. A line cut off by the end of the stream is dropped and reported as empty.
            if (::read(fd, &ch, 1) != 1) return {};
            if (ch == '\n') return line;
            line.push_back(ch);
        }
        return {};
    }
    // Waits for the n-th publication (counting from 1) and returns it.
    Published waitPublished(size_t n) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before the first wait, so a publication that came earlier
        // returns at once, and a wake-up for another one does not end the wait.
        changed_.wait_for(lock, kPatience, [&] { return published_.size() >= n; });
        // The entry is copied while the lock is held, since a later push_back may move the
        // vector's storage.
        return published_.size() >= n ? published_[n - 1] : Published{};
    }
    // Sends a ping and waits for the pong, so the gateway has read everything sent before.
    static void settle(int fd) {
        send(fd, R"({"op":"ping"})");
        ASSERT_EQ(receive(fd), R"({"op":"pong"})");
    }

    std::unique_ptr<server::Gateway> gateway_;
    // Written by the test's thread and read by the loop's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread loop_;
    std::vector<int> clients_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Published> published_;
};

TEST_F(GatewayTest, RequestsCarryTheSendersOwnAddressWhateverTheyClaim) {
    const int fd = connect();
    send(fd, R"({"op":"quick","mode":20,"from":"mg.gw.t1.999"})");
    const Published quick = waitPublished(1);
    EXPECT_EQ(quick.subject, server::Gateway::lobbySubject("t1"));
    // The client's object travels under body, so the from it claims stays apart from the
    // envelope's own. The 1 stands for the first connection.
    EXPECT_EQ(quick.envelope["from"].asString(), "mg.gw.t1.1");
    EXPECT_EQ(quick.envelope["body"]["op"].asString(), "quick");
}

TEST_F(GatewayTest, MatchMessagesGoOnlyIntoTheMatchTheServiceNamed) {
    const int fd = connect();
    send(fd, R"({"op":"msg","n":6})");
    EXPECT_EQ(receive(fd), R"({"op":"nomatch"})");
    send(fd, R"({"op":"rejoin","match":"../mg.lobby"})");
    EXPECT_EQ(receive(fd), R"({"op":"nomatch"})");

    const std::string start = R"({"op":"start","match":"t1.00000000000000ab"})";
    // This start ties the connection to the match; from here on a msg has a place to go, and the
    // left below unties it again.
    gateway_->deliver("mg.gw.t1.1", start);
    EXPECT_EQ(receive(fd), start);
    send(fd, R"({"op":"msg","n":6,"round":1})");
    // Being first in the list also shows that the two lines refused above were not published.
    const Published relayed = waitPublished(1);
    EXPECT_EQ(relayed.subject, "mg.match.t1.00000000000000ab");
    EXPECT_EQ(relayed.envelope["body"]["n"].asInt(), 6);

    gateway_->deliver("mg.gw.t1.1", R"({"op":"left"})");
    EXPECT_EQ(receive(fd), R"({"op":"left"})");
    send(fd, R"({"op":"msg","n":6})");
    EXPECT_EQ(receive(fd), R"({"op":"nomatch"})");
}

TEST_F(GatewayTest, RepliesReachTheirOwnConnectionAmongMany) {
    constexpr int kClients = 300;
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) fds.push_back(connect());
    // A pong proves that the gateway has accepted the connection, so the count below cannot run
    // ahead of it.
    for (int fd : fds) settle(fd);
    ASSERT_EQ(gateway_->connectionCount(), static_cast<size_t>(kClients));
    // The replies go out last to first, so delivery by order of arrival would fail: the first one
    // is for address 300 and has to reach fds[299].
    for (int i = kClients; i >= 1; --i) {
        gateway_->deliver("mg.gw.t1." + std::to_string(i),
                          R"({"op":"notice","who":)" + std::to_string(i) + "}");
    }
    for (int i = 0; i < kClients; ++i) {
        EXPECT_EQ(receive(fds[i]), R"({"op":"notice","who":)" + std::to_string(i + 1) + "}");
    }
}

TEST_F(GatewayTest, EveryReplyOfAFloodFromAnotherThreadIsWrittenAtOnce) {
    constexpr int kClients = 4;
    constexpr int kReplies = 2000;
    std::vector<int> fds;
    for (int i = 0; i < kClients; ++i) fds.push_back(connect());
    for (int fd : fds) settle(fd);
    // deliver is called from here while the loop's thread writes, 2000 rounds for four clients or
    // 8000 replies in all.
    std::thread service([&] {
        for (int r = 0; r < kReplies; ++r) {
            for (int i = 1; i <= kClients; ++i) {
                gateway_->deliver("mg.gw.t1." + std::to_string(i),
                                  R"({"op":"n","r":)" + std::to_string(r) + "}");
            }
        }
    });
    // Each client is read to its end before the next, so the replies to the later ones pile up
    // meanwhile and must still come complete and in order.
    for (int fd : fds) {
        for (int r = 0; r < kReplies; ++r) {
            const std::string line = receive(fd);
            if (line != R"({"op":"n","r":)" + std::to_string(r) + "}") {
                ADD_FAILURE() << "reply " << r << " arrived as '" << line << "'";
                // After one lost reply every later number would be off as well, so one failure per
                // connection is enough.
                break;
            }
        }
    }
    // The thread must be joined before it goes out of scope, or the program terminates. That is
    // why the loop above reports with ADD_FAILURE, which does not return early.
    service.join();
}

TEST_F(GatewayTest, ALineLongerThanTheProtocolAllowsClosesTheConnection) {
    const int fd = connect();
    settle(fd);
    send(fd, std::string(wire::kMaxLine + 1, 'x'));
    EXPECT_EQ(receive(fd), "") << "the gateway ends the stream";
    const Published gone = waitPublished(1);
    EXPECT_EQ(gone.subject, server::Gateway::lobbySubject("t1"));
    // The client sent no such op; the gateway reports the closed connection itself, to the lobby
    // here because no match was named.
    EXPECT_EQ(gone.envelope["body"]["op"].asString(), "gone");
    EXPECT_EQ(gone.envelope["from"].asString(), "mg.gw.t1.1");
}

TEST_F(GatewayTest, TheLastLinesBeforeAClientHangsUpStillCount) {
    const int fd = connect();
    settle(fd);
    gateway_->deliver("mg.gw.t1.1", R"({"op":"start","match":"t1.00000000000000ab"})");
    ASSERT_FALSE(receive(fd).empty());
    send(fd, R"({"op":"msg","n":4,"round":1})");
    send(fd, R"({"op":"leave"})");
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(waitPublished(1).envelope["body"]["op"].asString(), "msg");
    EXPECT_EQ(waitPublished(2).envelope["body"]["op"].asString(), "leave");
    EXPECT_EQ(waitPublished(3).subject, server::Gateway::lobbySubject("t1"));
    // With a match named, the end of the connection is published to the match as well as to the
    // lobby.
    const Published gone = waitPublished(4);
    EXPECT_EQ(gone.subject, "mg.match.t1.00000000000000ab");
    EXPECT_EQ(gone.envelope["body"]["op"].asString(), "gone");
}

TEST_F(GatewayTest, AMessageThatNobodyHeardIsSentAgainUntilSomeoneDoes) {
    const int fd = connect();
    settle(fd);
    gateway_->deliver("mg.gw.t1.1", R"({"op":"start","match":"t1.00000000000000ab"})");
    ASSERT_FALSE(receive(fd).empty());
    send(fd, R"({"op":"msg","n":4,"round":1})");
    const Published first = waitPublished(1);
    ASSERT_FALSE(first.reply.empty());
    // The match's instance died and nobody holds it yet: the broker bounces it, twice.
    gateway_->bounced(first.reply);
    const Published second = waitPublished(2);
    EXPECT_EQ(second.subject, first.subject);
    EXPECT_EQ(second.envelope, first.envelope);
    // Each attempt has a reply address of its own, so a bounce tells which attempt it belongs to
    // and an old one can be told apart.
    EXPECT_NE(second.reply, first.reply);
    gateway_->bounced(second.reply);
    EXPECT_EQ(waitPublished(3).envelope, first.envelope);
    // A bounce nobody asked for (an old or a forged reply) sends nothing.
    gateway_->bounced(first.reply);
    gateway_->bounced("mg.rt.t1.x");
    send(fd, R"({"op":"leave"})");
    // The leave being fourth proves that the two bounces before it published nothing.
    EXPECT_EQ(waitPublished(4).envelope["body"]["op"].asString(), "leave");
}

TEST_F(GatewayTest, GameMessagesSentBeforeARejoinIsAnsweredWaitForIt) {
    const int fd = connect();
    settle(fd);
    // Back after a drop: the game sends its rejoin and, right behind it, what it had queued.
    send(fd, R"({"op":"rejoin","match":"t2.00000000000000cd","seat":1,"token":"x"})");
    // The match id begins with t2 while this gateway is t1, so the subject checked at the end must
    // come from the id and not from the gateway's own name.
    EXPECT_EQ(waitPublished(1).envelope["body"]["op"].asString(), "rejoin");
    send(fd, R"({"op":"msg","n":6,"round":1,"a":3,"b":2})");
    gateway_->deliver("mg.gw.t1.1", R"({"op":"seated"})");
    EXPECT_EQ(receive(fd), R"({"op":"seated"})") << "no nomatch for the waiting message";
    // seated left the msg waiting; this answer names the match and lets it go.
    gateway_->deliver("mg.gw.t1.1", R"({"op":"rejoined","match":"t2.00000000000000cd","round":1})");
    ASSERT_FALSE(receive(fd).empty());
    // (The gateway may have asked for the seat again meanwhile, a copy of the rejoin.)
    Published held = waitPublished(2);
    // Looks at publications 2 to 5 at most. A wait that runs out gives a null op, which is not
    // rejoin, and ends the loop as well.
    for (size_t n = 3; held.envelope["body"]["op"] == "rejoin" && n < 6; ++n) {
        held = waitPublished(n);
    }
    EXPECT_EQ(held.envelope["body"]["op"].asString(), "msg");
    EXPECT_EQ(held.subject, "mg.match.t2.00000000000000cd");
    EXPECT_EQ(held.envelope["body"]["a"].asInt(), 3);
}

}  // namespace
