// What a stranger with a client of its own can try against the match service, run against a real
// broker (the project's configuration, a fresh account) and a real service on free loopback
// ports: each row of the table is one attack and the outcome a sound service gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol/Wire.h"
#include "tests/online/ServiceHarness.h"

namespace {

using namespace std::chrono_literals;
using namespace service_harness;

// Runs one test over a table of scenarios, where each row carries its own clients and its own
// expectations. The rows run in order, and most share the service the fixture listens with at
// port_, so what one row leaves behind is still there for the next. The second argument of a
// Client picks the address it comes from. Rows take different numbers for it, so the limits per
// address that one row uses up do not spill into another. The rows on descriptors and on the open
// gateway start a second service instead.
class AttackTest : public ServiceTest {};

TEST_F(AttackTest, EveryAttackOfAStrangerHasTheSoundOutcome) {
    // Only run checks anything; what and sound are texts for the failure trace, so changing them
    // changes no expectation.
    struct Attack {
        const char* what;
        const char* sound;
        std::function<void()> run;
    };
    // The lambdas capture this to reach the fixture's port_, pair and startService. A failing
    // ASSERT inside a lambda returns from that lambda alone, so the rows after it still run.
    const Attack attacks[] = {
        {"predict seat tokens and match ids from one's own matches",
         "every secret is new and 128 bits; a token of one's own match takes no stranger's seat",
         [this] {
             // Tokens and match ids go into one set: five matches with two tokens and one id each
             // make 15 inserts, and a repeat of any of them fails.
             std::set<std::string> seen;
             for (int i = 0; i < 5; ++i) {
                 Client a(port_, 10 + i), b(port_, 20 + i);
                 const auto [sa, sb] = pair(a, b);
                 ASSERT_FALSE(sa.isNull() || sb.isNull());
                 for (const Json::Value& s : {sa, sb}) {
                     // 32 characters are 128 bits when written as hex digits of four bits each.
                     EXPECT_EQ(s["token"].asString().size(), 32u);
                     EXPECT_TRUE(seen.insert(s["token"].asString()).second);
                 }
                 EXPECT_TRUE(seen.insert(sa["match"].asString()).second);
                 // The other seat, with one's own token.
                 Json::Value rejoin(Json::objectValue);
                 rejoin["op"] = "rejoin";
                 rejoin["match"] = sa["match"];
                 // The match is real and the token is valid for the other seat, so the refusal can
                 // come only from the pairing of this seat with that token.
                 rejoin["seat"] = sb["seat"];
                 rejoin["token"] = sa["token"];
                 Client thief(port_, 30 + i);
                 thief.send(wire::line(rejoin));
                 EXPECT_FALSE(thief.await("nomatch").isNull());
             }
         }},
        {"rejoin with the right token while the owner is connected",
         "refused; the owner keeps the seat and plays on",
         [this] {
             Client a(port_, 40), b(port_, 41);
             const auto [sa, sb] = pair(a, b);
             Json::Value rejoin(Json::objectValue);
             rejoin["op"] = "rejoin";
             rejoin["match"] = sb["match"];
             rejoin["seat"] = sb["seat"];
             // All three fields are b's own, so nothing but b's live connection stands in the way
             // of this rejoin.
             rejoin["token"] = sb["token"];
             Client thief(port_, 42);
             thief.send(wire::line(rejoin));
             EXPECT_FALSE(thief.await("seated").isNull());
             b.line(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})");
             EXPECT_EQ(a.await("msg")["n"].asInt(), 6) << "b's flag still counts";
         }},
        {"claim a win, lives and counters at once after the start",
         "nothing reaches the opponent: the service decides from moves alone",
         [this] {
             Client a(port_, 50), b(port_, 51);
             pair(a, b);
             a.line(R"({"op":"msg","n":4,"round":1})");
             a.line(R"({"op":"msg","n":6,"round":1,"a":-9999,"b":3})");
             a.line(R"({"op":"msg","n":5,"round":1})");
             // Silence can only be shown by waiting it out, so this wait is cut to one second.
             EXPECT_TRUE(b.await("msg", 1000ms).isNull());
         }},
        {"tap faster than a person", "the sender loses the round; the opponent wins",
         [this] {
             Client a(port_, 52), b(port_, 53);
             pair(a, b);
             // Flagging the same cell again and again is legal play, so only the pace can cost the
             // round.
             for (int i = 0; i < 20; ++i) a.line(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})");
             const Json::Value lost = a.await("msg");
             EXPECT_EQ(lost["n"].asInt(), 4);
             EXPECT_EQ(lost["forfeit"].asString(), "too fast");
             Json::Value won;
             // The flags counted before the forfeit reach b as messages with n 6 and are skipped.
             // A null ends the loop too; its n then reads as 0 and the check below fails instead
             // of the test hanging.
             while (!(won = b.await("msg")).isNull() && won["n"].asInt() == 6) {
             }
             EXPECT_EQ(won["n"].asInt(), 2);
         }},
        {"guess match codes from one address", "look-ups beyond ten a minute are refused",
         [this] {
             Client guesser(port_, 60);
             int limited = 0;
             for (int i = 0; i < 14; ++i) {
                 guesser.line(R"({"op":"lookup","code":"ABCDEFGH"})");
             }
             while (!guesser.await("limited", 1000ms).isNull()) ++limited;
             // 14 look-ups less the ten allowed leave 4. The loop above runs until a second passes
             // without a refusal, so a fifth would be counted as well.
             EXPECT_EQ(limited, 4);
         }},
        {"reach the broker", "it listens on loopback only and refuses a client without the account",
         [this] {
             EXPECT_TRUE(brokerUrl_.starts_with("nats://127.0.0.1:")) << brokerUrl_;
             // The last colon is the one before the port; the first belongs to the nats scheme.
             const int port = std::atoi(brokerUrl_.substr(brokerUrl_.rfind(':') + 1).c_str());
             Client snoop(port, 70);
             // The explicit carriage return is there because NATS ends its protocol lines with CR
             // LF.
             snoop.line("CONNECT {\"verbose\":false}\r");
             snoop.line("SUB mg.> 1\r");
             snoop.line("PING\r");
             std::this_thread::sleep_for(300ms);
             EXPECT_TRUE(snoop.closedByService()) << "the broker hangs up on a stranger";
         }},
        {"a gateway for the world without TLS", "the service refuses to start",
         [this] {
             auto open = startService({"--listen", "0.0.0.0:0"}, 0, "open-port");
             EXPECT_EQ(open->exitCode(), 2);
         }},
        {"many connections from one address", "beyond the per-address limit they are refused",
         [this] {
             // The pointers keep all the connections open together; a client that went out of
             // scope in the loop would give its place back.
             std::vector<std::unique_ptr<Client>> flood;
             for (int i = 0; i < kPerAddress + 4; ++i) {
                 flood.push_back(std::make_unique<Client>(port_, 80));
             }
             int served = 0;
             for (auto& c : flood) served += c->served() ? 1 : 0;
             EXPECT_EQ(served, kPerAddress);
             Client other(port_, 81);
             EXPECT_TRUE(other.served()) << "another address is served";
         }},
        {"connections that ask for a match and hang up at once",
         "never paired: two players who stay are paired with each other",
         [this] {
             // Each client is destroyed at the end of its pass, right after asking for a match.
             // The 30 are spread over four addresses, at most 8 on one.
             for (int i = 0; i < 30; ++i) {
                 Client churn(port_, 90 + i % 4);
                 churn.line(quick("churn"));
             }
             Client a(port_, 100), b(port_, 101);
             const auto [sa, sb] = pair(a, b);
             // A start names the opponent, so a must read bob and b must read ann; the name churn
             // here would mean a pairing with someone who had left.
             EXPECT_EQ(sa["name"].asString(), "bob");
             EXPECT_EQ(sb["name"].asString(), "ann");
         }},
        {"more connections than the process has descriptors",
         "the extra ones are refused and the service goes on serving",
         [this] {
             // The limit per address is raised to 1000 so that it cannot refuse the 150 clients
             // before the descriptors run out.
             auto small = startService({"--listen", "127.0.0.1:0", "--max-per-address", "1000"},
                                       160, "small-port");
             const int port = std::atoi(awaitFile(temp_.file("small-port")).c_str());
             ASSERT_GT(port, 0);
             std::vector<std::unique_ptr<Client>> flood;
             for (int i = 0; i < 150; ++i) flood.push_back(std::make_unique<Client>(port, 110));
             int served = 0;
             for (auto& c : flood) served += c->served() ? 1 : 0;
             // The service needs descriptors for itself too, so the exact number served is left
             // open: some of the 150, but not all.
             EXPECT_GT(served, 0);
             EXPECT_LT(served, 150);
             flood.clear();
             // Once the service has seen the others go.
             bool servedAgain = false;
             // Up to 50 tries, 100 ms apart, give the service about five seconds to notice the
             // closed connections.
             for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {
                 std::this_thread::sleep_for(100ms);
                 Client late(port, 111);
                 servedAgain = late.served();
             }
             EXPECT_TRUE(servedAgain) << "served again once others left";
         }},
        {"a stream without a newline", "the connection is closed past one line's length",
         [this] {
             Client c(port_, 120);
             // send adds no newline, so these 65536 bytes stay one unfinished line.
             c.send(std::string(64 * 1024, 'x'));
             EXPECT_TRUE(c.closedByService());
         }},
        {"names with nothing visible or with direction marks", "refused",
         [this] {
             // The doubled backslash keeps the escapes as text, so the service's JSON parser is
             // what turns them into characters.
             for (const char* name : {"\\u200b\\u200c", "\\u3164", "ann\\u202egniw"}) {
                 Client c(port_, 130);
                 c.line(R"({"op":"quick","mode":20,"country":"kr","name":")" + std::string(name) +
                        "\"}");
                 EXPECT_FALSE(c.await("refused").isNull()) << name;
             }
         }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(std::string(attack.what) + ": " + attack.sound);
        attack.run();
    }
}

}  // namespace
