// The match service's rules without a network: pairing, the relay and its checks, rounds and
// rematches, invitations, and the grace period of a dropped player.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "server/MatchCore.h"
#include "server/protocol/Wire.h"
#include "tests/online/MemoryKeyValue.h"

namespace {

class MatchCoreTest : public ::testing::Test {
  protected:
    MatchCoreTest()
        : core_(
              settings(),
              [this](const std::string& to, const Json::Value& v) { inbox_[to].push_back(v); },
              lobby_) {}

    static server::CoreSettings settings() {
        server::CoreSettings s;
        s.graceSeconds = 20;
        s.inviteSeconds = 600;
        return s;
    }
    static Json::Value request(const std::string& text) { return *wire::parse(text); }
    void send(const std::string& from, const std::string& text) {
        core_.handle(from, request(text), now);
    }
    void quick(const std::string& from, int mode = 20) {
        send(from, R"({"op":"quick","mode":)" + std::to_string(mode) + R"(,"name":")" + from +
                       R"(","country":"kr"})");
    }
    void msg(const std::string& from, int n, int round = 1, int a = 0, int b = 0) {
        send(from, R"({"op":"msg","n":)" + std::to_string(n) + R"(,"round":)" +
                       std::to_string(round) + R"(,"a":)" + std::to_string(a) + R"(,"b":)" +
                       std::to_string(b) + "}");
    }
    // The ops the address received since the last call.
    std::vector<std::string> ops(const std::string& address) {
        std::vector<std::string> out;
        for (const Json::Value& v : inbox_[address]) out.push_back(v["op"].asString());
        last_[address] = inbox_[address];
        inbox_[address].clear();
        return out;
    }
    const Json::Value& lastOf(const std::string& address) { return last_[address].back(); }
    void paired(const std::string& a, const std::string& b) {
        quick(a);
        quick(b);
        ops(a);
        ops(b);
    }

    double now = 0;
    testing_kv::MemoryKeyValue state_;
    server::Lobby lobby_{state_, [](const std::string&) { return true; }};
    server::MatchCore core_;

  private:
    std::map<std::string, std::vector<Json::Value>> inbox_;
    std::map<std::string, std::vector<Json::Value>> last_;
};

using Ops = std::vector<std::string>;

TEST_F(MatchCoreTest, PairsPlayersOfTheSamePool) {
    quick("a", 20);
    quick("b", 0);
    EXPECT_EQ(ops("a"), Ops{"queued"});
    EXPECT_EQ(ops("b"), Ops{"queued"}) << "a beginner and a regular are not paired";
    quick("c", 20);
    ASSERT_EQ(ops("a"), Ops{"start"});
    const Json::Value startA = lastOf("a");
    ASSERT_EQ(ops("c"), Ops{"start"});
    const Json::Value startC = lastOf("c");
    EXPECT_EQ(startA["match"], startC["match"]);
    EXPECT_EQ(startA["seat"].asInt() + startC["seat"].asInt(), 1);
    EXPECT_EQ(startA["name"].asString(), "c");
    EXPECT_EQ(startA["country"].asString(), "KR");
    EXPECT_EQ(startA["level"].asInt(), 3);
    EXPECT_EQ(startA["mode"].asInt(), 20);
    EXPECT_NE(startA["token"], startC["token"]);
    quick("d", 0);
    ASSERT_EQ(ops("d"), Ops{"start"});
    const int level = lastOf("d")["level"].asInt();
    EXPECT_TRUE(level >= 4 && level <= 6) << level;
    EXPECT_EQ(core_.matchCount(), 2u);
}

TEST_F(MatchCoreTest, RefusesBadNamesAndBlanksBadCountries) {
    struct Case {
        const char* request;
        bool refused;
        const char* country;
    };
    const Case cases[] = {
        {R"({"op":"quick","mode":20,"name":"","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"   ","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"a\u0007b","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"12345678901234567890123456789012345678901234567890","country":"kr"})",
         true, ""},
        {R"({"op":"quick","mode":999,"name":"Ann","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"Ann","country":"../x"})", false, "none"},
        {R"({"op":"quick","mode":20,"name":"하나","country":"jp"})", false, "JP"},
    };
    for (const Case& c : cases) {
        core_.handle("p", request(c.request), now);
        const Ops got = ops("p");
        if (c.refused) {
            EXPECT_EQ(got, Ops{"refused"}) << c.request;
            continue;
        }
        quick("q");
        ops("q");
        ASSERT_EQ(lastOf("q")["op"].asString(), "start") << c.request;
        EXPECT_EQ(lastOf("q")["country"].asString(), c.country) << c.request;
        send("q", R"({"op":"leave"})");
    }
}

TEST_F(MatchCoreTest, RelaysOnlyWithinTheSendersOwnMatch) {
    paired("a", "b");
    paired("c", "d");
    msg("a", 6, 1, 10, 3);
    EXPECT_EQ(ops("b"), Ops{"msg"});
    EXPECT_EQ(lastOf("b")["a"].asInt(), 10);
    EXPECT_TRUE(ops("a").empty()) << "no echo";
    EXPECT_TRUE(ops("c").empty() && ops("d").empty()) << "nothing crosses matches";

    // Out of range, of another round, unknown numbers, or from no match at all.
    msg("a", 6, 1, 10, 4);
    msg("a", 6, 2, 10, 3);
    msg("a", 7);
    msg("a", 11);
    EXPECT_TRUE(ops("b").empty());
    msg("stranger", 4);
    EXPECT_EQ(ops("stranger"), Ops{"nomatch"});
    EXPECT_TRUE(ops("b").empty() && ops("d").empty());
}

TEST_F(MatchCoreTest, ReportsOnceAndRematchesWhenBothAsk) {
    paired("a", "b");
    msg("a", 3);
    msg("a", 4);
    msg("a", 4);
    EXPECT_EQ(ops("b"), Ops{"msg"})
        << "a rematch before the result and a second result are dropped";
    msg("a", 3);
    EXPECT_EQ(ops("b"), Ops{"msg"});
    EXPECT_EQ(lastOf("b")["n"].asInt(), 3);
    msg("b", 5);
    msg("b", 3);
    EXPECT_EQ(ops("a"), (Ops{"msg", "start"}));
    EXPECT_EQ(lastOf("a")["round"].asInt(), 2);
    EXPECT_EQ(ops("b"), Ops{"start"});
    msg("a", 4, 1);
    EXPECT_TRUE(ops("b").empty()) << "the first round is over";
    msg("a", 4, 2);
    EXPECT_EQ(ops("b"), Ops{"msg"});
}

TEST_F(MatchCoreTest, InvitesByCode) {
    send("a", R"({"op":"invite","mode":20,"name":"Ann","country":"kr"})");
    ASSERT_EQ(ops("a"), Ops{"code"});
    const std::string code = lastOf("a")["code"].asString();
    EXPECT_EQ(code.size(), 8u);
    send("a", R"({"op":"accept","code":")" + code + R"(","name":"Ann","country":"kr"})");
    EXPECT_EQ(ops("a"), Ops{"nocode"}) << "not one's own invitation";
    send("b", R"({"op":"lookup","code":"ZZZZZZ"})");
    EXPECT_EQ(ops("b"), Ops{"nocode"});
    send("b", R"({"op":"lookup","code":")" + code + R"("})");
    ASSERT_EQ(ops("b"), Ops{"invited"});
    EXPECT_EQ(lastOf("b")["name"].asString(), "Ann");
    send("b", R"({"op":"accept","code":")" + code + R"(","name":"Bob","country":"de"})");
    EXPECT_EQ(ops("a"), Ops{"start"});
    EXPECT_EQ(ops("b"), Ops{"start"});
    send("c", R"({"op":"accept","code":")" + code + R"(","name":"Cy","country":"de"})");
    EXPECT_EQ(ops("c"), Ops{"nocode"}) << "a code is used once";

    send("d", R"({"op":"invite","mode":20,"name":"Di","country":"kr"})");
    ops("d");
    const std::string late = lastOf("d")["code"].asString();
    now = 601;
    core_.tick(now);
    send("e", R"({"op":"lookup","code":")" + late + R"("})");
    EXPECT_EQ(ops("e"), Ops{"nocode"}) << "codes expire";
}

TEST_F(MatchCoreTest, ADroppedPlayerRejoinsWithinTheGrace) {
    quick("a");
    quick("b");
    ops("a");
    const Json::Value startB = (ops("b"), lastOf("b"));
    send("b", R"({"op":"gone"})");
    EXPECT_EQ(ops("a"), Ops{"reconnecting"});
    msg("a", 6, 1, 9, 2);
    EXPECT_TRUE(ops("b").empty()) << "kept for the dropped player";

    Json::Value rejoin = request(R"({"op":"rejoin"})");
    rejoin["match"] = startB["match"];
    rejoin["seat"] = startB["seat"];
    rejoin["token"] = "0123456789abcdef0123456789abcdef";
    core_.handle("b2", rejoin, now);
    EXPECT_EQ(ops("b2"), Ops{"nomatch"}) << "a wrong token";

    now = 19;
    core_.tick(now);
    rejoin["token"] = startB["token"];
    core_.handle("b2", rejoin, now);
    EXPECT_EQ(ops("b2"), (Ops{"rejoined", "msg"}));
    EXPECT_EQ(ops("a"), Ops{"back"});
    msg("b", 6, 1, 1, 1);
    EXPECT_TRUE(ops("a").empty()) << "the old address speaks for nobody";
    msg("b2", 6, 1, 1, 1);
    EXPECT_EQ(ops("a"), Ops{"msg"});

    send("b2", R"({"op":"gone"})");
    ops("a");
    now = 40;
    core_.tick(now);
    EXPECT_EQ(ops("a"), Ops{"left"}) << "after the grace the dropped player has left";
    EXPECT_EQ(core_.matchCount(), 0u);
}

TEST_F(MatchCoreTest, LeavingTellsTheOpponent) {
    paired("a", "b");
    send("a", R"({"op":"leave"})");
    ASSERT_EQ(ops("b"), Ops{"left"});
    EXPECT_FALSE(lastOf("b")["reported"].asBool());
    msg("b", 4);
    EXPECT_EQ(ops("b"), Ops{"nomatch"});
    EXPECT_EQ(core_.matchCount(), 0u);
}

TEST(WireTest, LinesAreCappedObjects) {
    EXPECT_TRUE(wire::parse(R"({"op":"ping"})"));
    EXPECT_FALSE(wire::parse("[1,2]"));
    EXPECT_FALSE(wire::parse("{\"op\":"));
    EXPECT_FALSE(wire::parse(R"({"a":1,"a":2})"));
    EXPECT_FALSE(wire::parse("{\"op\":\"" + std::string(wire::kMaxLine, 'x') + "\"}"));
    EXPECT_FALSE(wire::parse(R"({"a":[[[[[[[[[[1]]]]]]]]]]})")) << "nesting is bounded";
    EXPECT_FALSE(wire::validName("\xC0\xAF"));
    EXPECT_FALSE(wire::validName("a\xE2\x80\xA8"));
    EXPECT_TRUE(wire::validName("Zoë"));
}

}  // namespace
