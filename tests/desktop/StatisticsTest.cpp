// Statistics (message 33): rounds played and won per mode and level, best times, the winning
// streak, kept in SQLite across restarts, refused when malformed, and shown on the statistics
// screen that the best-times screen leads to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/LeaderboardScreen.h"
#include "host/desktop/screens/StatisticsScreen.h"
#include "host/desktop/services/StatisticsService.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// Sends rounds through the adapter and checks them at three levels: how an outcome text is parsed,
// what rows and streak the book holds, and which labels the statistics screen draws. round() posts
// one finished round and rows() reads the book of the current host. textsOf() collects the label
// texts of an open screen for has() to search. The order of the rounds matters, because the streak
// follows the order in which they were sent.
class StatisticsTest : public DesktopFixture {
  protected:
    static void round(const char* mode, const char* level, const char* outcome) {
        Adapter::getInstance()->send(host_out::kRoundPlayed, mode, level, outcome);
    }
    // Goes through host on each call and keeps no pointer to the book, so it can be used on both
    // sides of restartHost().
    std::vector<StatisticsBook::Row> rows() { return host->statistics().book()->rows(); }
    // The texts of the screen named `name`, in drawing order.
    std::vector<std::string> textsOf(const std::string& name) const {
        std::vector<std::string> texts;
        // Held in a std::function because the lambda calls itself by name. A node's own text is
        // added before those of its children.
        std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
            if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
                texts.push_back(label->getString());
            }
            for (const engine::Node* child : node.getChildren()) walk(*child);
        };
        // A screen that is not open gives an empty list, so has() then answers false.
        if (const engine::Node* screen = screenNamed(name)) walk(*screen);
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST(StatisticsOutcome, OnlyTheThreeFormsAreRounds) {
    struct Case {
        const char* text;
        bool round;
        bool won;
        std::optional<int64_t> millis;
    };
    // After "won " the whole rest must be a non-negative number that fits 64 bits: "12x" has a
    // tail, and twenty nines exceed the int64_t maximum of about 9.2e18. Case counts, and a bare
    // "won" is a win without a time.
    const Case cases[] = {
        {"lost", true, false, {}},        {"won", true, true, {}},
        {"won 65250", true, true, 65250}, {"won 0", true, true, 0},
        {"won -5", false, false, {}},     {"won 12x", false, false, {}},
        {"won ", false, false, {}},       {"Won 5", false, false, {}},
        {"", false, false, {}},           {"won 99999999999999999999", false, false, {}},
    };
    for (const Case& c : cases) {
        const auto outcome = StatisticsService::parseOutcome(c.text);
        ASSERT_EQ(outcome.has_value(), c.round) << c.text;
        if (!outcome) continue;
        EXPECT_EQ(outcome->won, c.won) << c.text;
        // Compares the optionals themselves, so "won" must give no time and "won 0" a time of
        // zero.
        EXPECT_EQ(outcome->millis, c.millis) << c.text;
    }
}

TEST_F(StatisticsTest, RoundsAreCountedWithTheirBestTimesAndTheStreakAcrossARestart) {
    round("stage", "424", "won 70000");
    round("stage", "424", "lost");
    round("stage", "424", "won 65250");
    round("stage", "424", "won 80000");
    round("time", "c", "won 41500");
    round("time", "c", "won");  // a clear without a time (none is offered)
    round("online", "3", "lost");
    round("online", "3", "won");
    // Not rounds: another mode, a level that is no name, an outcome of no form.
    round("arcade", "1", "won 1");
    round("stage", "../x", "won 1");
    round("stage", "5", "drawn");
    // Restarting before the read makes the checks see what was stored and not what the old host
    // held in memory.
    restartHost();
    const std::vector<StatisticsBook::Row> stored = rows();
    // Eleven rounds were sent and eight count. They fall into three pairs of mode and level, which
    // come back ordered by mode and not by arrival.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].mode, "online");
    EXPECT_EQ(stored[0].played, 2);
    EXPECT_EQ(stored[0].won, 1);
    EXPECT_FALSE(stored[0].bestMillis);
    EXPECT_EQ(stored[1].mode, "stage");
    EXPECT_EQ(stored[1].level, "424");
    EXPECT_EQ(stored[1].played, 4);
    EXPECT_EQ(stored[1].won, 3);
    // The smallest of 70000, 65250 and 80000; the later, slower win does not replace it.
    EXPECT_EQ(stored[1].bestMillis, 65250);
    EXPECT_EQ(stored[2].mode, "time");
    EXPECT_EQ(stored[2].won, 2);
    EXPECT_EQ(stored[2].bestMillis, 41500);
    // Won, lost, won four times, lost, won: one now, four at best.
    const StatisticsBook::Streak streak = host->statistics().book()->streak();
    // The streak runs across modes: the four wins are two of stage and two of time. The refused
    // "won 1" rounds came after the last win and would have raised the current streak above one.
    EXPECT_EQ(streak.current, 1);
    EXPECT_EQ(streak.best, 4);
}

TEST_F(StatisticsTest, TheBestTimesScreenLeadsToTheStatisticsScreen) {
    round("stage", "7", "won 65250");
    round("time", "master", "won 95500");
    round("time", "master", "lost");
    Adapter::getInstance()->send(13);
    HostScreen* best = static_cast<HostScreen*>(screenNamed(LeaderboardScreen::kName));
    ASSERT_NE(best, nullptr);
    ASSERT_TRUE(best->pressButton("Statistics"));
    driver->step();
    EXPECT_EQ(screenNamed(LeaderboardScreen::kName), nullptr);
    ASSERT_NE(screenNamed(StatisticsScreen::kName), nullptr);
    const std::vector<std::string> texts = textsOf(StatisticsScreen::kName);
    EXPECT_TRUE(has(texts, "Stage 7"));
    // 65250 ms is one minute and 5250 ms, shown as minutes, seconds and hundredths.
    EXPECT_TRUE(has(texts, "best 1:05.25"));
    EXPECT_TRUE(has(texts, "1 won of 2"));  // master
    EXPECT_TRUE(has(texts, "best 1:35.50"));
    EXPECT_TRUE(has(texts, "no time yet"));  // classes c, b, a
    shot("statistics");
    driver->pressBack();
    driver->step();
    EXPECT_EQ(screenNamed(StatisticsScreen::kName), nullptr);
}

}  // namespace
