// The practice opponent on a stepped clock: matching, a whole round of its own play, its answers
// to the player's outcome, rematch and leave.
#include <gtest/gtest.h>

#include <optional>

#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"
#include "host/desktop/online/PracticeOpponent.h"
#include "tests/online/RecordingInbox.h"

using online::PracticeOpponent;

namespace {

// Drives the opponent without real time: a test sends it the player's messages, run() steps the
// clock and ticks it, and what it delivers piles up in the inbox log that the checks read. Sending
// alone delivers nothing for a quick match or an outcome; the answer needs a later tick. The clock
// and the inbox belong to the fixture, so a test that plays several rounds resets both before it
// builds the next opponent.
constexpr double kFrame = 1.0 / 60;

class PracticeOpponentTest : public ::testing::Test {
  protected:
    PracticeOpponent& opponent(std::uint32_t seed = 1) {
        // Replaces the opponent of an earlier call, so a reference from that call must not be used
        // as the old opponent any more.
        opponent_.emplace(inbox, seed);
        return *opponent_;
    }
    // Steps the clock frame by frame for `seconds`, or until `stop` holds.
    template <class Stop>
    void run(double seconds, Stop stop) {
        // The end is relative to the current time, so successive runs continue one clock. The
        // clock moves before the tick: run(kFrame) from 0 ticks once, at 1/60, and then stops.
        // `stop` is asked before each step, so it sees what the previous tick delivered.
        const double end = now + seconds;
        while (now < end && !stop()) {
            now += kFrame;
            opponent_->tick(now);
        }
    }
    void run(double seconds) {
        run(seconds, [] { return false; });
    }

    // Declared before the opponent and so destroyed after it, as the opponent delivers into this
    // object. Tests reset it by assignment, which keeps it in place.
    RecordingInbox inbox;
    double now = 0;

  private:
    std::optional<PracticeOpponent> opponent_;
};

TEST_F(PracticeOpponentTest, MatchesOnTheNextTickWithTheGamesModeAndLevel) {
    inbox.mode = 0;
    inbox.mapLevel = 5;
    PracticeOpponent& bot = opponent();
    bot.send(online::kMsgQuickMatch);
    EXPECT_TRUE(inbox.log.empty()) << "nothing inside the game's send";
    run(kFrame);
    ASSERT_EQ(inbox.log.size(), 3u);
    EXPECT_EQ(inbox.log[0].code, online::kMsgOpponentName);
    // A program, not a person: its name says practice and it has no country's flag.
    EXPECT_EQ(inbox.log[0].text, bot.name());
    EXPECT_NE(bot.name().find("Practice"), std::string::npos);
    EXPECT_EQ(inbox.log[1].code, online::kMsgOpponentCountry);
    EXPECT_EQ(inbox.log[1].text, "");
    EXPECT_EQ(inbox.log[2].kind, Delivery::Kind::Start);
    // The first two bytes are the mode and the level set above, 0 and 5.
    EXPECT_EQ(inbox.log[2].bytes, (std::vector<std::int8_t>{0, 5, 0}));
    EXPECT_EQ(bot.phase(), PracticeOpponent::Phase::Playing);
}

TEST_F(PracticeOpponentTest, InvitationsSayOnScreenThatTheyNeedAMatchServer) {
    PracticeOpponent& bot = opponent();
    for (const int msg :
         {online::kMsgInviteFriends, online::kMsgInvitations, online::kMsgAcceptInvitation}) {
        // Counted afresh for each message, since the notices of earlier ones still count; only the
        // difference of one matters.
        const int before = online::OnlineNotice::countContaining("need a match server");
        bot.send(msg);
        EXPECT_EQ(online::OnlineNotice::countContaining("need a match server"), before + 1) << msg;
    }
    // One tick is enough for a quick match to start, so an empty log after it shows that none was
    // queued.
    run(kFrame);
    EXPECT_TRUE(inbox.log.empty()) << "no match starts";
}

// Left alone, the opponent plays its board to an end, reporting as a game would: 6 after every
// flag and every mine, then exactly one outcome.
TEST_F(PracticeOpponentTest, PlaysWholeRoundsAtAHumanPace) {
    int clears = 0;
    int livesLost = 0;
    for (int mapLevel : {3, 6}) {
        for (std::uint32_t seed = 1; seed <= 25; ++seed) {
            inbox = RecordingInbox{};
            inbox.mapLevel = mapLevel;
            now = 0;
            PracticeOpponent& bot = opponent(seed);
            const int mines = BoardSize::ofNumberedBoard(mapLevel)->mineCount;
            bot.send(online::kMsgQuickMatch);
            double firstReport = -1;
            // Gives a round up to 1800 seconds of stepped time, but stops at its outcome. A
            // give-up does not stop it, because the loss that follows must be recorded too.
            run(30 * 60, [&] {
                // The name, the country and the start fill the first three entries, so the fourth
                // is the first sign of play.
                if (firstReport < 0 && inbox.log.size() > 3) firstReport = now;
                return !inbox.outcomes().empty() && inbox.outcomes().back() != online::kMsgGiveUp;
            });
            const std::vector<int> outcomes = inbox.outcomes();
            ASSERT_FALSE(outcomes.empty()) << "level " << mapLevel << " seed " << seed;
            EXPECT_EQ(bot.phase(), PracticeOpponent::Phase::RoundOver);
            EXPECT_TRUE(outcomes == std::vector<int>{online::kMsgWon} ||
                        outcomes == std::vector<int>{online::kMsgLost} ||
                        outcomes == (std::vector<int>{online::kMsgGiveUp, online::kMsgLost}))
                << "seed " << seed;
            clears += outcomes.back() == online::kMsgWon ? 1 : 0;

            // Replays the counter reports, where `a` is the mines left and `b` the lives. With 11
            // mines and 3 lives, two flags report 10 and 9, a mine then reports 11 with 2 lives,
            // and the next flag 10 again.
            int lives = online::kStartLives;
            int flags = 0;
            for (const Delivery& d : inbox.log) {
                if (d.kind != Delivery::Kind::DataII) continue;
                ASSERT_EQ(d.code, online::kMsgCounter);
                // Fewer lives mean a mine was hit. The flag count starts over because the board
                // closed; without that the next flag would be checked against the wrong number.
                if (d.b < lives) {
                    EXPECT_EQ(d.b, lives - 1) << "one life at a time";
                    EXPECT_EQ(d.a, mines) << "the board closes with the life";
                    lives = d.b;
                    flags = 0;
                    ++livesLost;
                } else {
                    EXPECT_EQ(d.b, lives);
                    EXPECT_EQ(d.a, mines - ++flags) << "one flag at a time";
                }
            }
            // A loss after a give-up is left out, as lives may remain then.
            if (outcomes.back() == online::kMsgLost && outcomes.size() == 1) {
                EXPECT_EQ(lives, 0);
            }
            // A person needs the start banner and a moment before the first move, and a few
            // seconds per move after it.
            if (firstReport >= 0) {
                EXPECT_GT(firstReport, PracticeOpponent::kStartBannerSeconds + 1);
            }
            if (outcomes.back() == online::kMsgWon) {
                EXPECT_GT(now, mapLevel == 3 ? 20 : 60) << "a clear takes a while, seed " << seed;
            }
        }
    }
    // Totals over 50 rounds, two levels with 25 seeds each. They make sure that the checks on
    // clears and lost lives above really had rounds to work on.
    EXPECT_GT(clears, 10);
    EXPECT_GT(livesLost, 5);
}

TEST_F(PracticeOpponentTest, AnswersThePlayersOutcomeOnce) {
    struct Case {
        int fromPlayer;
        int answer;
    };
    const Case cases[] = {
        {online::kMsgWon, online::kMsgLost},
        {online::kMsgLost, online::kMsgWon},
        {online::kMsgGiveUp, online::kMsgWon},
    };
    for (const Case& c : cases) {
        inbox = RecordingInbox{};
        now = 0;
        PracticeOpponent& bot = opponent(3);
        bot.send(online::kMsgQuickMatch);
        run(3);
        // Drops the matching messages, so that the single entry expected at the end is the answer
        // itself.
        inbox.log.clear();
        // The first outcome decides: in the first case a win followed by a loss is still answered
        // with one loss.
        bot.send(c.fromPlayer);
        EXPECT_TRUE(inbox.log.empty()) << "answered on a later frame";
        // The player's own outcome report follows a give-up; it changes nothing more.
        bot.send(online::kMsgLost);
        // Two minutes leave time for more moves or a second answer to show up, if the opponent
        // went on.
        run(120);
        EXPECT_EQ(inbox.outcomes(), std::vector<int>{c.answer}) << c.fromPlayer;
        EXPECT_EQ(inbox.log.size(), 1u) << "no more play after the end";
        EXPECT_EQ(bot.phase(), PracticeOpponent::Phase::RoundOver);
    }
}

TEST_F(PracticeOpponentTest, AcceptsARematchOnlyAfterTheRound) {
    PracticeOpponent& bot = opponent(5);
    bot.send(online::kMsgQuickMatch);
    run(3);
    const std::string name = bot.name();
    // Sent before the loss, while the round is still on. Had it been remembered, a second start
    // could follow once the round ended.
    bot.send(online::kMsgRematch);
    bot.send(online::kMsgLost);
    run(0.5);
    EXPECT_EQ(inbox.starts(), 1) << "a rematch asked during play is not kept";

    bot.send(online::kMsgRematch);
    // Stops on the frame that delivers the second start, so the last log entry is still that start
    // when its bytes are read.
    run(5, [&] { return inbox.starts() == 2; });
    ASSERT_EQ(inbox.starts(), 2);
    EXPECT_EQ(bot.name(), name) << "the same opponent";
    // Mode and level are not set in this test, so 20 and 3 are the inbox's own defaults.
    EXPECT_EQ(inbox.log.back().bytes, (std::vector<std::int8_t>{20, 3, 0}));
    EXPECT_EQ(bot.phase(), PracticeOpponent::Phase::Playing);
    EXPECT_EQ(bot.board()->lives(), online::kStartLives);
}

TEST_F(PracticeOpponentTest, LeavingEndsTheMatch) {
    PracticeOpponent& bot = opponent(9);
    bot.send(online::kMsgQuickMatch);
    run(5);
    bot.send(online::kMsgLeave);
    // Taken after the leave, so anything delivered during the ten minutes or in reply to the
    // rematch would make the log longer.
    const size_t before = inbox.log.size();
    run(600);
    bot.send(online::kMsgRematch);
    run(10);
    EXPECT_EQ(inbox.log.size(), before);
    EXPECT_EQ(bot.phase(), PracticeOpponent::Phase::Left);
    EXPECT_FALSE(bot.busy());

    bot.send(online::kMsgQuickMatch);
    run(kFrame);
    // The log was never cleared, so the first match's start counts as one of the two.
    EXPECT_EQ(inbox.starts(), 2) << "a new quick match after leaving";
}

}  // namespace
