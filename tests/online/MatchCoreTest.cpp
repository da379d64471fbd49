// The match service's rules without a network: pairing, the rounds it decides from the players'
// moves and the move lists it refuses, rematches, invitations, and the grace period of a dropped
// player.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSize.h"
#include "game/board/SafeStart.h"
#include "server/MatchCore.h"
#include "server/Replay.h"
#include "server/protocol/Wire.h"
#include "solver/safe_start_mines.h"
#include "tests/online/MemoryKeyValue.h"

namespace {

// Drives MatchCore directly on the test's own thread, with no sockets and with a clock the test
// moves by hand. send passes a request to the core, whose answers land in inbox_ under the address
// they are for. ops takes them out and keeps them for lastOf, so a test calls ops or lastOp first
// and looks at the fields afterwards. The latest start of each address is kept apart, and boardOf
// rebuilds from it the board that clearBoard and hitMine play on, which lets them choose cells by
// where the mines really lie.
class MatchCoreTest : public ::testing::Test {
  protected:
    // inbox_ is declared after core_ and so does not exist yet while core_ is being built; the
    // callback may be stored then but not called.
    MatchCoreTest()
        : core_(
              settings(),
              [this](const std::string& to, const Json::Value& v) {
                  inbox_[to].push_back(v);
                  // Kept apart from the inbox because ops clears that, while boardOf needs the
                  // start for the whole round.
                  if (v["op"] == "start") starts_[to] = v;
              },
              lobby_) {}

    // Static because it runs while the members are still being built. The tests count on these
    // numbers: ticks at 19 and 40 lie around the grace of 20, 601 is just past the invitation's
    // 600, and the fourth open code is the one refused.
    static server::CoreSettings settings() {
        server::CoreSettings s;
        s.graceSeconds = 20;
        s.inviteSeconds = 600;
        s.inviteLimit = 3;
        return s;
    }
    // Dereferences the parse result unchecked, so the text has to be a valid request; the texts
    // meant to fail go to wire::parse directly.
    static Json::Value request(const std::string& text) { return *wire::parse(text); }
    void send(const std::string& from, const std::string& text) {
        core_.handle(from, request(text), now);
    }
    // `extra` adds members to the request ("safe_start":1 offers fair starts).
    void quick(const std::string& from, int mode = 20, const std::string& extra = "") {
        // extra lands just before the closing brace, so it has to bring its own leading comma. The
        // address doubles as the player's name.
        send(from, R"({"op":"quick","mode":)" + std::to_string(mode) + R"(,"name":")" + from +
                       R"(","country":"kr")" + extra + "}");
    }
    // As the tests use n: 2 gives up, 3 asks for a rematch, 4 says that the other side won, 5 that
    // it lost its lives, and 6 carries its counters, with a for the mines left and b for the
    // lives. A player may send 2 and 3; the others come from the service.
    void msg(const std::string& from, int n, int round = 1, int a = 0, int b = 0) {
        send(from, R"({"op":"msg","n":)" + std::to_string(n) + R"(,"round":)" +
                       std::to_string(round) + R"(,"a":)" + std::to_string(a) + R"(,"b":)" +
                       std::to_string(b) + "}");
    }
    // Sends no t, so the core has only the time of the call to go by. Tests about when a move was
    // made write the JSON themselves.
    void move(const std::string& from, Tool tool, int column, int row, int round = 1) {
        send(from, R"({"op":"move","round":)" + std::to_string(round) + R"(,"tool":)" +
                       std::to_string(static_cast<int>(tool)) + R"(,"c":)" +
                       std::to_string(column) + R"(,"r":)" + std::to_string(row) + "}");
    }
    // The board the player at `address` plays this round, as its device lays it: from the
    // start's seed, by the fair-start rule when the start names it.
    Board boardOf(const std::string& address) {
        const Json::Value& start = starts_[address];
        // Both this optional and the seed below need a start to have arrived for the address, so
        // pair the player before asking for its board.
        const auto size = BoardSize::ofNumberedBoard(start["level"].asInt());
        Board board(Board::Kind::Online, *size);
        // The seed is text in base 16. A start without safe_start reads as null, which differs
        // from the rule's number and gives ordinary placement.
        board.seedPlacement(std::stoull(start["seed"].asString(), nullptr, 16),
                            start["safe_start"] == wire::kSafeStartRule);
        return board;
    }
    // Digs every cell without a mine at a person's pace, as the player's own board shows them.
    void clearBoard(const std::string& from, int round = 1) {
        Board board = boardOf(from);
        // Each dig is made on the local board and sent as a move, so the local copy tells which
        // cells are already open. The 0.2 seconds make five digs a second, slow enough not to be
        // judged too fast.
        const auto dig = [&](int c, int r) {
            board.touchCell(c, r, Tool::Dig);
            move(from, Tool::Dig, c, r, round);
            now += 0.2;
        };
        // The first dig comes before any look at isMine, because the mines may be placed only by
        // it.
        dig(0, 0);
        for (int c = 0; c < board.columns() && !board.isOver(); ++c) {
            for (int r = 0; r < board.rows() && !board.isOver(); ++r) {
                const MineCell* cell = board.getCell(c, r);
                // Cells that an earlier dig opened along with its own are no longer Closed and are
                // skipped, and mines are left alone, so no life is lost on the way.
                if (!cell->isMine() && cell->state == CellState::Closed) dig(c, r);
            }
        }
        // Makes sure the moves sent amount to a win before the caller checks what the service made
        // of them.
        ASSERT_TRUE(board.isWon());
    }
    // Digs a mine of the player's board (placing the mines with a first dig where needed).
    void hitMine(const std::string& from, int round = 1) {
        Board board = boardOf(from);
        // The same first dig goes to the service and to the local copy, so both have their mines
        // placed before one is looked for.
        move(from, Tool::Dig, 0, 0, round);
        board.touchCell(0, 0, Tool::Dig);
        for (const MineCell& cell : board.cells()) {
            if (!cell.isMine()) continue;
            // Half a second between the two digs keeps the pace a person's.
            now += 0.5;
            move(from, Tool::Dig, static_cast<int>(cell.column), static_cast<int>(cell.row), round);
            // Stops at the first mine found, so one call takes one life.
            return;
        }
    }
    // The ops the address received since the last call.
    std::vector<std::string> ops(const std::string& address) {
        std::vector<std::string> out;
        for (const Json::Value& v : inbox_[address]) out.push_back(v["op"].asString());
        // Overwrites what was kept before, even with nothing: after a call that found an empty
        // inbox, lastOf gives null and not an older message.
        last_[address] = inbox_[address];
        inbox_[address].clear();
        return out;
    }
    const Json::Value& lastOf(const std::string& address) {
        // Static, so that the reference returned for an empty list stays valid. A reference to a
        // real message holds only until the next ops for that address, so copy what is needed
        // longer.
        static const Json::Value nothing;
        return last_[address].empty() ? nothing : last_[address].back();
    }
    // The op of the last message the address received since the last call, "" for none.
    std::string lastOp(const std::string& address) {
        ops(address);
        return lastOf(address)["op"].asString();
    }
    // Both queue in the default mode 20. Their inboxes are emptied so that the test sees only what
    // it causes itself; the starts stay in starts_.
    void paired(const std::string& a, const std::string& b) {
        quick(a);
        quick(b);
        ops(a);
        ops(b);
    }

    // Seconds on the service's clock, moved only by the tests and their helpers.
    double now = 0;
    std::map<std::string, Json::Value> starts_;  // the last start message of each address
    // The order of these three members matters: lobby_ is built on state_ and core_ on lobby_, and
    // C++ builds members in the order they are declared.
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
    // One seat is 0 and the other 1; the sum checks this without fixing who gets which.
    EXPECT_EQ(startA["seat"].asInt() + startC["seat"].asInt(), 1);
    EXPECT_EQ(startA["name"].asString(), "c");
    // Sent as kr and passed on in capitals.
    EXPECT_EQ(startA["country"].asString(), "KR");
    EXPECT_EQ(startA["level"].asInt(), 3);
    EXPECT_EQ(startA["mode"].asInt(), 20);
    EXPECT_NE(startA["token"], startC["token"]);
    quick("d", 0);
    ASSERT_EQ(ops("d"), Ops{"start"});
    const int level = lastOf("d")["level"].asInt();
    // Mode 0 leaves the level open between 4 and 6, while mode 20 gave level 3 above.
    EXPECT_TRUE(level >= 4 && level <= 6) << level;
    EXPECT_EQ(core_.matchCount(), 2u);
}

TEST_F(MatchCoreTest, RefusesBadNamesAndBlanksBadCountries) {
    struct Case {
        const char* request;
        bool refused;
        const char* country;
    };
    // The refused rows have to come first. An accepted row leaves p with a start that is not read
    // until the next row, and a refused row after it would find more than its one answer.
    const Case cases[] = {
        {R"({"op":"quick","mode":20,"name":"","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"   ","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"a\u0007b","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"\u200b\u200d\u3164","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"Ann\u202eniw","country":"kr"})", true, ""},
        {R"({"op":"quick","mode":20,"name":"\u2067Bo","country":"kr"})", true, ""},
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
        // q joins only to be paired with p, since the country p is shown with can be seen only in
        // the opponent's start.
        quick("q");
        ops("q");
        ASSERT_EQ(lastOf("q")["op"].asString(), "start") << c.request;
        EXPECT_EQ(lastOf("q")["country"].asString(), c.country) << c.request;
        // Ends the match, so that p can queue afresh in the next row.
        send("q", R"({"op":"leave"})");
    }
}

TEST_F(MatchCoreTest, PlayersClaimNothingTheServiceCountsTheirMoves) {
    paired("a", "b");
    paired("c", "d");
    // Claims of a win, a loss or a counter are the service's to make, never a player's.
    msg("a", 4);
    msg("a", 5);
    msg("a", 6, 1, -9999, 3);
    EXPECT_TRUE(ops("b").empty());

    move("a", Tool::Flag, 0, 0);
    ASSERT_EQ(ops("b"), Ops{"msg"});
    // The count comes from the board rebuilt from a's start; one flag then leaves mines - 1 to be
    // found.
    const int mines = boardOf("a").mineCount();
    EXPECT_EQ(lastOf("b")["n"].asInt(), 6);
    EXPECT_EQ(lastOf("b")["a"].asInt(), mines - 1) << "the flag counted on a's own board";
    // No mine has been hit yet, so all three lives are there; hitMine below takes c from 3 to 2.
    EXPECT_EQ(lastOf("b")["b"].asInt(), 3);
    EXPECT_TRUE(ops("a").empty()) << "no echo";
    EXPECT_TRUE(ops("c").empty() && ops("d").empty()) << "nothing crosses matches";

    hitMine("c");
    ASSERT_EQ(lastOp("d"), "msg");
    EXPECT_EQ(lastOf("d")["b"].asInt(), 2) << "a life lost, as the service saw it";

    // An address without a match is answered with nomatch, whatever its move says.
    move("stranger", Tool::Dig, 0, 0);
    EXPECT_EQ(ops("stranger"), Ops{"nomatch"});
}

TEST_F(MatchCoreTest, TheServiceDecidesTheRoundAndRematchesWhenBothAsk) {
    paired("a", "b");
    msg("a", 3);
    EXPECT_TRUE(ops("b").empty()) << "no rematch before the round is decided";
    clearBoard("a");
    const Ops toB = ops("b");
    ASSERT_FALSE(toB.empty());
    EXPECT_EQ(lastOf("b")["n"].asInt(), 4) << "b hears that a cleared";
    // The player who cleared gets an outcome, while the opponent hears the same result as a msg
    // with n 4.
    EXPECT_EQ(lastOp("a"), "outcome");
    EXPECT_TRUE(lastOf("a")["won"].asBool());
    move("b", Tool::Dig, 1, 1);
    msg("b", 2);
    EXPECT_TRUE(ops("a").empty()) << "the round is over: late moves and give-ups change nothing";

    const std::string firstSeed = starts_["a"]["seed"].asString();
    // The first wish for a rematch is passed on to the opponent. The second is not: it makes the
    // new round, so a sees a start with no msg before it.
    msg("a", 3);
    EXPECT_EQ(ops("b"), Ops{"msg"});
    EXPECT_EQ(lastOf("b")["n"].asInt(), 3);
    msg("b", 3);
    EXPECT_EQ(ops("a"), Ops{"start"});
    EXPECT_EQ(lastOf("a")["round"].asInt(), 2);
    EXPECT_EQ(ops("b"), Ops{"start"});
    EXPECT_NE(starts_["a"]["seed"], starts_["b"]["seed"]) << "each board its own mines";
    EXPECT_NE(starts_["a"]["seed"].asString(), firstSeed);

    // Round 2: b loses its three lives; a wins. A give-up is still a player's own choice.
    for (int life = 0; life < 3; ++life) hitMine("b", 2);
    EXPECT_EQ(lastOp("a"), "msg");
    EXPECT_EQ(lastOf("a")["n"].asInt(), 5);
    // A rematch names the round that has just ended. Both asking in round 2 opens round 3, where
    // the give-up below is sent.
    msg("a", 3, 2);
    msg("b", 3, 2);
    ops("a");
    ops("b");
    msg("a", 2, 3);
    EXPECT_EQ(ops("b"), Ops{"msg"});
    EXPECT_EQ(lastOf("b")["n"].asInt(), 2) << "a gave up: b wins";
    msg("a", 2, 3);
    EXPECT_TRUE(ops("b").empty()) << "a give-up counts once";
}

TEST_F(MatchCoreTest, FairStartsOnlyWhenBothDevicesOfferThemAndTheServiceLaysTheSame) {
    // The devices' generator, as the desktop host installs it.
    SafeStart::install(&solver::safeStartMines);
    // named says whether both starts must carry the rule. It is true only when both players offer
    // the rule the service knows: one offer alone is not enough, nor is the same unknown number
    // from both.
    const struct {
        const char* first;
        const char* second;
        bool named;
    } cases[] = {
        {R"(,"safe_start":1)", R"(,"safe_start":1)", true},
        {R"(,"safe_start":1)", "", false},
        {"", R"(,"safe_start":1)", false},
        {R"(,"safe_start":2)", R"(,"safe_start":2)", false},  // a rule this service does not know
        {"", "", false},
    };
    int n = 0;
    for (const auto& row : cases) {
        // Both names use the same n, since the first is built before n++ runs. Fresh addresses in
        // each row keep the matches of earlier rows, which nobody leaves, out of the way.
        const std::string a = "a" + std::to_string(n), b = "b" + std::to_string(n++);
        SCOPED_TRACE(a);
        quick(a, 20, row.first);
        quick(b, 20, row.second);
        for (const std::string& who : {a, b}) {
            EXPECT_EQ(starts_[who].isMember("safe_start"), row.named);
            if (row.named) {
                EXPECT_EQ(starts_[who]["safe_start"].asInt(), wire::kSafeStartRule);
            }
        }
        // The device digs only cells its own board shows free: the service, laying the mines by
        // the same rule from the same seed, sees the clear.
        clearBoard(a);
        // The outcome is the real check: had the service laid other mines, digs that are free on
        // a's board would not add up to a clear there.
        ASSERT_EQ(lastOp(a), "outcome");
        EXPECT_TRUE(lastOf(a)["won"].asBool());
    }
}

TEST_F(MatchCoreTest, MovesHeldUpOnTheWayAreJudgedByWhenTheyWereMade) {
    paired("a", "b");
    // The clock moves before any move is sent, so the times given below all lie in the past: the
    // last is 19 * 400 = 7600 ms of the 10 seconds gone by.
    now += 10;
    // Ten seconds of play that arrive together (a broker that was away for a while).
    for (int i = 0; i < 20; ++i) {
        send("a",
             R"({"op":"move","round":1,"tool":1,"c":0,"r":0,"t":)" + std::to_string(i * 400) + "}");
    }
    const Ops toB = ops("b");
    // Each flag change gives b one message. Judged by their arrival the twenty would be too fast,
    // since they all reach the core at the same now.
    EXPECT_EQ(toB.size(), 20u);
    EXPECT_EQ(lastOf("b")["n"].asInt(), 6) << "each flag counted, nobody forfeited";
}

TEST_F(MatchCoreTest, AMoveListNoPersonCouldHaveMadeLosesTheRound) {
    struct Case {
        const char* what;
        const char* why;
        std::function<void()> play;
    };
    // Each row gives one way to break the rules and the reason a must read in forfeit. The rows
    // share the players and the clock, which is not set back, so a row may only move now forward.
    const Case cases[] = {
        {"a cell off the board", "impossible", [this] { move("a", Tool::Dig, 200, 0); }},
        {"an unknown tool", "impossible",
         [this] { send("a", R"({"op":"move","round":1,"tool":7,"c":0,"r":0})"); }},
        {"a round not yet begun", "impossible", [this] { move("a", Tool::Flag, 0, 0, 2); }},
        {"thirteen taps at once", "too fast",
         [this] {
             // The taps alternate between two cells on the board and are legal one by one. now
             // does not move between them, so the pace alone is at fault.
             for (int i = 0; i < 13; ++i) move("a", Tool::Flag, i % 2, 0);
         }},
        {"a move after an hour", "late",
         [this] {
             // One second past the length of a round, counted from the start that paired has just
             // brought.
             now += server::Replay::kRoundSeconds + 1;
             move("a", Tool::Flag, 0, 0);
         }},
        {"a move made before the one ahead of it", "impossible",
         [this] {
             // With five seconds gone by, 3000 and 2000 ms are both possible times; only their
             // order is wrong.
             now += 5;
             send("a", R"({"op":"move","round":1,"tool":1,"c":0,"r":0,"t":3000})");
             send("a", R"({"op":"move","round":1,"tool":1,"c":0,"r":0,"t":2000})");
         }},
        {"a move made later than the service's clock allows", "impossible",
         [this] { send("a", R"({"op":"move","round":1,"tool":1,"c":0,"r":0,"t":9000})"); }},
    };
    for (const Case& c : cases) {
        paired("a", "b");
        c.play();
        const Ops toA = ops("a");
        ASSERT_FALSE(toA.empty()) << c.what;
        // To a, 4 means that the opponent has won. The opponent reads 2 below, the same number a
        // give-up brings.
        EXPECT_EQ(lastOf("a")["n"].asInt(), 4) << c.what;
        EXPECT_EQ(lastOf("a")["forfeit"].asString(), c.why) << c.what;
        ops("b");
        EXPECT_EQ(lastOf("b")["n"].asInt(), 2) << c.what << ": the opponent wins";
        // Ends the match so that the next row can pair a and b again; the ops after it takes away
        // b's notice of the leaving.
        send("a", R"({"op":"leave"})");
        ops("b");
    }
}

TEST_F(MatchCoreTest, InvitesByCode) {
    send("a", R"({"op":"invite","mode":20,"name":"Ann","country":"kr"})");
    ASSERT_EQ(ops("a"), Ops{"code"});
    const std::string code = lastOf("a")["code"].asString();
    EXPECT_EQ(code.size(), 8u);
    // The refusal does not use the code up: b can still look it up and accept it below.
    send("a", R"({"op":"accept","code":")" + code + R"(","name":"Ann","country":"kr"})");
    EXPECT_EQ(ops("a"), Ops{"nocode"}) << "not one's own invitation";
    send("b", R"({"op":"lookup","code":"ZZZZZZ"})");
    EXPECT_EQ(ops("b"), Ops{"nocode"});
    // A look-up only shows who invites. The code stays open until it is accepted.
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
    // The invitation was made at 0 and lasts 600 seconds, so 601 is just past its end.
    now = 601;
    core_.tick(now);
    send("e", R"({"op":"lookup","code":")" + late + R"("})");
    EXPECT_EQ(ops("e"), Ops{"nocode"}) << "codes expire";
}

TEST_F(MatchCoreTest, OpenCodesAreCapped) {
    const auto invite = [this](const std::string& from) {
        send(from, R"({"op":"invite","mode":20,"name":")" + from + R"(","country":"kr"})");
        return lastOp(from);
    };
    EXPECT_EQ(invite("a"), "code");
    // Has to be read before the next ops for a, which would replace the message.
    const std::string codeOfA = lastOf("a")["code"].asString();
    EXPECT_EQ(invite("b"), "code");
    EXPECT_EQ(invite("c"), "code");
    EXPECT_EQ(invite("d"), "codesfull") << "three codes open at most";
    // c already holds one of the three codes. The new one takes its place, so the count stays at
    // three and the limit does not apply.
    EXPECT_EQ(invite("c"), "code") << "a new code of one's own replaces the old one";
    send("e", R"({"op":"accept","code":")" + codeOfA + R"(","name":"e","country":"de"})");
    ASSERT_EQ(lastOp("e"), "start");
    // Accepting a's code brought the open ones down to two, those of b and c. d's makes three
    // again, so f is refused next.
    EXPECT_EQ(invite("d"), "code") << "an accepted code is no longer open";
    EXPECT_EQ(invite("f"), "codesfull");
    now = 601;
    core_.tick(now);
    EXPECT_EQ(invite("f"), "code") << "expired codes are no longer open";
}

TEST_F(MatchCoreTest, ADroppedPlayerRejoinsWithinTheGrace) {
    quick("a");
    quick("b");
    ops("a");
    // The comma makes ops run before lastOf, and the copy keeps the token for the rejoins that
    // come after b's later messages.
    const Json::Value startB = (ops("b"), lastOf("b"));
    Json::Value rejoin = request(R"({"op":"rejoin"})");
    rejoin["match"] = startB["match"];
    rejoin["seat"] = startB["seat"];
    rejoin["token"] = startB["token"];
    core_.handle("thief", rejoin, now);
    EXPECT_EQ(ops("thief"), Ops{"seated"}) << "the seat's connection is there: it stays b's";
    move("b", Tool::Flag, 0, 0);
    EXPECT_EQ(ops("a"), Ops{"msg"}) << "b plays on";

    send("b", R"({"op":"gone"})");
    EXPECT_EQ(ops("a"), Ops{"reconnecting"});
    move("a", Tool::Flag, 0, 0);
    // The flag is held back and not lost: it is the msg that follows rejoined once b2 takes the
    // seat.
    EXPECT_TRUE(ops("b").empty()) << "kept for the dropped player";

    rejoin["token"] = "0123456789abcdef0123456789abcdef";
    core_.handle("b2", rejoin, now);
    EXPECT_EQ(ops("b2"), Ops{"nomatch"}) << "a wrong token";

    // One second short of the 20 seconds that began when b was gone at 0, so this tick must leave
    // the seat open.
    now = 19;
    core_.tick(now);
    rejoin["token"] = startB["token"];
    core_.handle("b2", rejoin, now);
    // The order counts: the player learns of the round first and gets the held message after it.
    EXPECT_EQ(ops("b2"), (Ops{"rejoined", "msg"}));
    EXPECT_EQ(ops("a"), Ops{"back"});
    move("b", Tool::Flag, 1, 0);
    EXPECT_TRUE(ops("a").empty()) << "the old address speaks for nobody";
    now += 1;
    move("b2", Tool::Flag, 1, 0);
    EXPECT_EQ(ops("a"), Ops{"msg"});

    send("b2", R"({"op":"gone"})");
    ops("a");
    // b2 was gone at 20, so 40 is the full grace to the second, and that already counts as over.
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
    // The match ended with a's leave, so even b, who did nothing, has no match to speak into.
    EXPECT_EQ(ops("b"), Ops{"nomatch"});
    EXPECT_EQ(core_.matchCount(), 0u);
}

TEST(WireTest, LinesAreCappedObjects) {
    EXPECT_TRUE(wire::parse(R"({"op":"ping"})"));
    EXPECT_FALSE(wire::parse("[1,2]"));
    EXPECT_FALSE(wire::parse("{\"op\":"));
    // A repeated key makes the whole line invalid, instead of one of the two values being picked.
    EXPECT_FALSE(wire::parse(R"({"a":1,"a":2})"));
    // The filling alone is kMaxLine long, so the quotes and braces around it push the line past
    // the limit.
    EXPECT_FALSE(wire::parse("{\"op\":\"" + std::string(wire::kMaxLine, 'x') + "\"}"));
    EXPECT_FALSE(wire::parse(R"({"a":[[[[[[[[[[1]]]]]]]]]]})")) << "nesting is bounded";
    // An overlong encoding of a slash, which is not valid UTF-8.
    EXPECT_FALSE(wire::validName("\xC0\xAF"));
    // Well-formed UTF-8 this time, but for the line separator U+2028, which a name may not hold;
    // an accented letter as below is fine.
    EXPECT_FALSE(wire::validName("a\xE2\x80\xA8"));
    EXPECT_TRUE(wire::validName("Zoë"));
}

}  // namespace
