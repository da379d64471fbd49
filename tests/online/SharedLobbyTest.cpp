// Several instances of the match rules over one shared bucket, without a network: any instance
// pairs players of any other, a player who left the pool or whose gateway died is never paired,
// a code made on one instance is accepted once on another, and a match whose instance died goes
// on at the instance that adopts its record.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/MatchCore.h"
#include "server/protocol/Wire.h"
#include "tests/online/MemoryKeyValue.h"

namespace {

using Ops = std::vector<std::string>;

// Instances "a", "b", ... each with its own rules over the same bucket; the players' addresses
// name their gateway's instance as the real ones do ("mg.gw.a.1").
class SharedLobbyTest : public ::testing::Test {
  protected:
    server::MatchCore& instance(const std::string& id) {
        auto& slot = cores_[id];
        if (!slot) {
            server::CoreSettings settings;
            settings.instance = id;
            slot = std::make_unique<Core>(*this, settings);
        }
        return slot->core;
    }
    static std::string on(const std::string& id, int n) {
        return "mg.gw." + id + "." + std::to_string(n);
    }
    void send(const std::string& address, const std::string& text) {
        instance(server::instanceOfAddress(address)).handle(address, *wire::parse(text), now);
    }
    void quick(const std::string& address, int mode = 20) {
        send(address,
             R"({"op":"quick","mode":)" + std::to_string(mode) + R"(,"name":"p","country":"kr"})");
    }
    std::vector<std::string> ops(const std::string& address) {
        std::vector<std::string> out;
        for (const Json::Value& v : inbox_[address]) out.push_back(v["op"].asString());
        if (!inbox_[address].empty()) last_[address] = inbox_[address].back();
        inbox_[address].clear();
        return out;
    }
    const Json::Value& lastOf(const std::string& address) { return last_[address]; }

    double now = 1000;
    std::set<std::string> dead;  // instances whose gateway died
    testing_kv::MemoryKeyValue state;
    std::map<std::string, Json::Value> records;  // what the instances persisted, by match id

  private:
    struct Core {
        Core(SharedLobbyTest& test, const server::CoreSettings& settings)
            : lobby(test.state,
                    [&test](const std::string& address) {
                        return !test.dead.contains(server::instanceOfAddress(address));
                    }),
              core(
                  settings,
                  [&test](const std::string& to, const Json::Value& v) {
                      test.inbox_[to].push_back(v);
                  },
                  lobby) {
            core.setPersist([&test](const std::string& id, const Json::Value* record) {
                if (record) {
                    test.records[id] = *record;
                } else {
                    test.records.erase(id);
                }
            });
        }
        server::Lobby lobby;
        server::MatchCore core;
    };
    std::map<std::string, std::unique_ptr<Core>> cores_;
    std::map<std::string, std::vector<Json::Value>> inbox_;
    std::map<std::string, Json::Value> last_;
};

TEST_F(SharedLobbyTest, AnyInstancePairsPlayersWaitingOnAnother) {
    quick(on("a", 1));
    EXPECT_EQ(ops(on("a", 1)), Ops{"queued"});
    quick(on("b", 1), 0);
    EXPECT_EQ(ops(on("b", 1)), Ops{"queued"}) << "another pool";
    quick(on("b", 2));
    ASSERT_EQ(ops(on("a", 1)), Ops{"start"});
    ASSERT_EQ(ops(on("b", 2)), Ops{"start"});
    const std::string match = lastOf(on("a", 1))["match"].asString();
    EXPECT_EQ(lastOf(on("b", 2))["match"].asString(), match);
    EXPECT_EQ(server::instanceOfMatch(match), "b") << "held by the instance that paired them";
    EXPECT_TRUE(records.contains(match)) << "its record is in the bucket";
}

TEST_F(SharedLobbyTest, NobodyIsPairedWithAPlayerWhoLeftThePool) {
    struct Case {
        const char* what;
        std::string leaver;
        std::string leave;  // the request, or "" for the gateway's death
    };
    const std::vector<Case> cases = {
        {"cancelled", on("a", 1), R"({"op":"cancel"})"},
        {"disconnected", on("a", 2), R"({"op":"gone"})"},
        {"asked for an invitation instead", on("a", 3), R"({"op":"invite","mode":20,"name":"p"})"},
        {"its gateway died", on("c", 1), ""},
    };
    int n = 10;
    for (const Case& c : cases) {
        quick(c.leaver);
        ASSERT_EQ(ops(c.leaver), Ops{"queued"}) << c.what;
        if (c.leave.empty()) {
            dead.insert(server::instanceOfAddress(c.leaver));
        } else {
            send(c.leaver, c.leave);
        }
        ops(c.leaver);
        const std::string next = on("b", ++n);
        quick(next);
        EXPECT_EQ(ops(next), Ops{"queued"}) << c.what;
        EXPECT_TRUE(ops(c.leaver).empty()) << c.what;
        send(next, R"({"op":"cancel"})");
    }
}

TEST_F(SharedLobbyTest, ACodeFromOneInstanceIsAcceptedOnceOnAnother) {
    send(on("a", 1), R"({"op":"invite","mode":20,"name":"ann","country":"kr"})");
    ASSERT_EQ(ops(on("a", 1)), Ops{"code"});
    const std::string code = lastOf(on("a", 1))["code"].asString();
    const std::string accept =
        R"({"op":"accept","name":"bob","country":"kr","code":")" + code + "\"}";
    send(on("b", 1), R"({"op":"lookup","code":")" + code + "\"}");
    ASSERT_EQ(ops(on("b", 1)), Ops{"invited"});
    EXPECT_EQ(lastOf(on("b", 1))["name"].asString(), "ann");
    send(on("a", 1), R"({"op":"accept","name":"ann","code":")" + code + "\"}");
    EXPECT_EQ(ops(on("a", 1)), Ops{"nocode"}) << "not one's own";
    send(on("b", 1), accept);
    EXPECT_EQ(ops(on("b", 1)), Ops{"start"});
    EXPECT_EQ(ops(on("a", 1)), Ops{"start"});
    send(on("c", 1), accept);
    EXPECT_EQ(ops(on("c", 1)), Ops{"nocode"}) << "taken";

    // Codes that are no keys of the bucket are refused before any look-up.
    for (const char* bad : {"*", ">", "AB.CDE", "abcdef", "ABCDEFG", ""}) {
        send(on("c", 2), std::string(R"({"op":"lookup","code":")") + bad + "\"}");
        EXPECT_EQ(ops(on("c", 2)), Ops{"nocode"}) << bad;
    }
}

TEST_F(SharedLobbyTest, TheCodesOfADeadInstancesPlayersLeaveTheBucket) {
    std::vector<std::string> codes;
    for (const std::string& inviter : {on("a", 1), on("a", 2), on("b", 1)}) {
        send(inviter, R"({"op":"invite","mode":20,"name":"ann","country":"kr"})");
        ASSERT_EQ(ops(inviter), Ops{"code"});
        codes.push_back(lastOf(inviter)["code"].asString());
    }
    dead.insert("a");
    // The first look-up of a dead inviter's code clears it; the instance that takes the dead
    // one's matches over clears the rest.
    send(on("c", 1), R"({"op":"lookup","code":")" + codes[0] + "\"}");
    EXPECT_EQ(ops(on("c", 1)), Ops{"nocode"});
    EXPECT_FALSE(state.get("code." + codes[0]));
    EXPECT_TRUE(state.get("code." + codes[1]));
    server::Lobby lobby(state, [](const std::string&) { return true; });
    lobby.dropCodesOf("a");
    EXPECT_FALSE(state.get("code." + codes[1]));
    EXPECT_TRUE(state.get("code." + codes[2])) << "a live instance's code stays";
}

TEST_F(SharedLobbyTest, AMatchGoesOnAtTheInstanceThatAdoptsItsRecord) {
    quick(on("a", 1));
    quick(on("b", 1));
    ops(on("a", 1));
    ASSERT_EQ(ops(on("b", 1)), Ops{"start"});
    const Json::Value startB = lastOf(on("b", 1));
    const std::string match = startB["match"].asString();
    // Bob's flag is in the record before anything follows from it.
    instance("b").handle(on("b", 1),
                         *wire::parse(R"({"op":"move","round":1,"tool":1,"c":0,"r":0})"), now);
    ASSERT_EQ(records.at(match)["seats"][startB["seat"].asInt()]["moves"].size(), 1u);
    ops(on("a", 1));
    // Ann gives up: her message goes to the holder, b, which decides the round.
    instance("b").handle(on("a", 1), *wire::parse(R"({"op":"msg","n":2,"round":1})"), now);
    ops(on("a", 1));
    ops(on("b", 1));

    // Instance b (the holder, and bob's gateway) dies; c adopts the record.
    dead.insert("b");
    const server::Lobby::Alive alive = [this](const std::string& address) {
        return !dead.contains(server::instanceOfAddress(address));
    };
    now += 9;
    ASSERT_EQ(instance("c").adopt({records.at(match)}, alive, now), 1u);
    EXPECT_EQ(ops(on("a", 1)), (Ops{"reconnecting", "outcome"}))
        << "bob's gateway is gone; ann is told her round's end again, in case b died before";
    const auto toC = [&](const std::string& from, const std::string& text) {
        instance("c").handle(from, *wire::parse(text), now);
    };
    toC(on("a", 1), R"({"op":"msg","n":3,"round":1})");  // ann asks for a rematch
    Json::Value rejoin = *wire::parse(R"({"op":"rejoin"})");
    rejoin["match"] = match;
    rejoin["seat"] = startB["seat"];
    rejoin["token"] = startB["token"];
    instance("c").handle(on("c", 1), rejoin, now);
    EXPECT_EQ(ops(on("c", 1)), (Ops{"rejoined", "msg", "msg"}))
        << "what waited for bob (the rematch), then how his round ended, sent to his old gateway";
    EXPECT_EQ(lastOf(on("c", 1))["n"].asInt(), 2);
    EXPECT_EQ(ops(on("a", 1)), Ops{"back"});
    toC(on("a", 1), R"({"op":"msg","n":2,"round":1})");
    EXPECT_TRUE(ops(on("c", 1)).empty()) << "the round's outcome came with the record: once";

    // Bob drops again and stays away: after the grace at c he has left.
    toC(on("c", 1), R"({"op":"gone"})");
    EXPECT_EQ(ops(on("a", 1)), Ops{"reconnecting"});
    now += 21;
    instance("c").tick(now);
    EXPECT_EQ(ops(on("a", 1)), Ops{"left"});
    EXPECT_FALSE(records.contains(match)) << "a closed match leaves the bucket";
    instance("c").handle(on("c", 2), rejoin, now);
    EXPECT_EQ(ops(on("c", 2)), Ops{"nomatch"}) << "refused after the grace";
}

}  // namespace
