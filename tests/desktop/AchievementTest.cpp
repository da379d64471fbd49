// Achievements and leaderboards (messages 46 to 62, 12, 13): what is stored, what is confirmed
// to the game, the two screens, and a damaged database set aside and rebuilt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/host/Adapter.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/screens/AchievementsScreen.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/LeaderboardScreen.h"
#include "host/desktop/services/AchievementBook.h"
#include "host/desktop/services/AchievementService.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// The tests act through the player or the Adapter, then look at two places: the host's book for
// what was stored and PlayerInfo::isAchieved() for what was confirmed to the game. The two can
// differ, as progress below a goal is stored without being confirmed.
class AchievementTest : public DesktopFixture {
  protected:
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    // Each call reads the book anew, so a map kept in a variable does not follow later messages.
    // Indexing a number the book lacks yields a default entry instead of failing.
    std::map<int, AchievementBook::Entry> entries() {
        std::map<int, AchievementBook::Entry> out;
        for (const auto& e : host->achievements().book()->entries()) out[e.number] = e;
        return out;
    }
    // Keyed by class index: 0 is class c, 1 is b, 2 is a and 3 is m. Use count() to tell a missing
    // class from a stored one, since indexing adds a default entry.
    std::map<int, AchievementBook::BestTime> bestTimes() {
        std::map<int, AchievementBook::BestTime> out;
        for (const auto& b : host->achievements().book()->bestTimes()) out[b.classIndex] = b;
        return out;
    }
    // Every label text under a node.
    static std::vector<std::string> texts(const engine::Node& node) {
        std::vector<std::string> out;
        for (const engine::Node* child : node.getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child)) {
                out.push_back(label->getString());
            }
            // The search goes down through every level, into the children of labels as well. The
            // text of the starting node itself is not included.
            for (const std::string& t : texts(*child)) out.push_back(t);
        }
        return out;
    }
    // The whole text must match, so "Locked" is not satisfied by "Unlocked 2024-05-01".
    static bool shows(const engine::Node& node, const std::string& text) {
        for (const std::string& t : texts(node)) {
            if (t == text) return true;
        }
        return false;
    }
};

TEST_F(AchievementTest, TheCheckIsStoredAndConfirmedSoItIsNotSentAgain) {
    player()->setClearLevel(4);  // runs the check: 46, 47, 55 (4), 61 (0), 62 (-1000)
    EXPECT_TRUE(player()->isAchieved(46));
    EXPECT_TRUE(player()->isAchieved(47));
    EXPECT_FALSE(player()->isAchieved(48));
    // The counting achievements are far from their goals: stored, not confirmed.
    EXPECT_FALSE(player()->isAchieved(55));
    EXPECT_FALSE(player()->isAchieved(61));
    std::map<int, AchievementBook::Entry> stored = entries();
    EXPECT_EQ(stored[46].unlockedAt, kNow);
    EXPECT_EQ(stored[47].unlockedAt, kNow);
    EXPECT_EQ(stored[55].progress, 4);
    EXPECT_FALSE(stored[55].unlockedAt);
    // The check's message 62 carried -1000, which stands for no time and must not become a row.
    EXPECT_TRUE(bestTimes().empty());

    // A later unlock keeps its first date.
    now += 86400;
    // The clock is a day further on, so a date written again would read kNow + 86400.
    Adapter::getInstance()->send(46);
    EXPECT_EQ(entries()[46].unlockedAt, kNow);
}

TEST_F(AchievementTest, CountingAchievementsUnlockAtTheirGoal) {
    struct Case {
        int msg;
        int value;
        int64_t progress;
        bool confirmed;
    };
    // The order matters, as all cases share one book: 10 is sent after 999 and must leave 999 in
    // place. The goals are 1000 for achievement 55 and 500 for 61, each tried one below and
    // exactly at the goal.
    const std::vector<Case> cases = {
        {55, 999, 999, false},  {55, 10, 999, false},  // progress never goes down
        {55, 1000, 1000, true}, {61, 499, 499, false}, {61, 500, 500, true},
    };
    for (const Case& c : cases) {
        Adapter::getInstance()->send(c.msg, c.value, 0);
        EXPECT_EQ(entries()[c.msg].progress, c.progress) << c.msg << " " << c.value;
        EXPECT_EQ(player()->isAchieved(c.msg), c.confirmed) << c.msg << " " << c.value;
    }
}

// Message 62 carries milliseconds, while the times in the document of message 69 are in seconds:
// 41.25 is stored as 41250. Both feed the same rows, and the lower time wins whichever way it
// came.
TEST_F(AchievementTest, MasterScoreAndCloudTimesKeepTheBestTimeWithItsDate) {
    Adapter::getInstance()->send(62, -1000, 0);
    EXPECT_TRUE(bestTimes().empty());
    Adapter::getInstance()->send(62, 95500, 0);
    now += 3600;
    Adapter::getInstance()->send(62, 99000, 0);  // slower: kept out
    EXPECT_EQ(bestTimes()[3].millis, 95500);
    EXPECT_EQ(bestTimes()[3].achievedAt, kNow);
    // Sent an hour after the first time. Class m improves from 95500 to 90500 and takes the new
    // date; the -1 for class b and the text for class a leave no row.
    Adapter::getInstance()->send(
        69, R"({"normal_clear_level": 3, "multi_win": 0, "timeattack_class_c": 41.25,
               "timeattack_class_b": -1, "timeattack_class_a": "x", "timeattack_class_m": 90.5})");
    std::map<int, AchievementBook::BestTime> best = bestTimes();
    EXPECT_EQ(best[0].millis, 41250);
    EXPECT_EQ(best.count(1), 0u);
    EXPECT_EQ(best.count(2), 0u);
    EXPECT_EQ(best[3].millis, 90500);
    EXPECT_EQ(best[3].achievedAt, kNow + 3600);
}

// Clear level 12 both unlocks achievements, four in all, and counts as progress 12 of 1000 for
// achievement 55. The 7 sent for 61 is far from 500, so it shows as progress and adds nothing to
// the unlocked count.
TEST_F(AchievementTest, AchievementsScreenListsLockedUnlockedAndProgress) {
    player()->setClearLevel(12);
    Adapter::getInstance()->send(61, 7, 0);
    Adapter::getInstance()->send(12);
    HostScreen* screen = HostScreen::current();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getName(), AchievementsScreen::kName);
    shot("achievements");
    EXPECT_TRUE(shows(*screen, "4 of 16 unlocked"));
    EXPECT_TRUE(shows(*screen, "Unlocked 2024-05-01"));
    EXPECT_TRUE(shows(*screen, "12 / 1000"));
    EXPECT_TRUE(shows(*screen, "7 / 500"));
    EXPECT_TRUE(shows(*screen, "Locked"));
    driver->pressBack();
    EXPECT_EQ(HostScreen::current(), nullptr);
}

// The three times arrive on two days, so each row must show its own date: 95500 ms appears as
// 1:35.50 under 2024-05-01, and 62.35 s and 75 s as 1:02.35 and 1:15.00 under 2024-05-04. The
// dates hold on any machine because SetUp() sets the time zone to UTC.
TEST_F(AchievementTest, LeaderboardShowsEachClassWithItsDate) {
    host->profile().setName("Ada", nullptr);
    Adapter::getInstance()->send(62, 95500, 0);
    now += 86400 * 3;
    Adapter::getInstance()->send(69, R"({"timeattack_class_c": 62.35, "timeattack_class_b": 75})");
    Adapter::getInstance()->send(13);
    HostScreen* screen = HostScreen::current();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getName(), LeaderboardScreen::kName);
    shot("leaderboard");
    EXPECT_TRUE(shows(*screen, "Time attack: Ada"));
    EXPECT_TRUE(shows(*screen, "1:02.35"));
    EXPECT_TRUE(shows(*screen, "1:15.00"));
    EXPECT_TRUE(shows(*screen, "1:35.50"));
    EXPECT_TRUE(shows(*screen, "2024-05-01"));
    EXPECT_TRUE(shows(*screen, "2024-05-04"));
    EXPECT_TRUE(shows(*screen, "no time yet"));  // class a
    ASSERT_TRUE(screen->pressButton("Close"));
    driver->step();
    EXPECT_EQ(HostScreen::current(), nullptr);
}

// The three values set first live in the game's own progress as well as in the book, so they can
// be recovered once the database is unreadable: the flag of 46, clear level 1 as progress of 55,
// and 88.0 s as 88000 ms.
TEST_F(AchievementTest, DamagedDatabaseIsSetAsideAndRebuiltFromTheProgress) {
    player()->setTimeAttackClearTime(3, 88.0f);
    player()->callback_Achievement(46);
    player()->setClearLevel(1);
    restartHost();
    // Overwrite the middle of the file, where the tables are.
    const std::filesystem::path db = temp.file(AchievementBook::kFileName);
    ASSERT_TRUE(std::filesystem::exists(db));
    {
        // Opening for both reading and writing keeps the rest of the file; output alone would
        // truncate it. The 4096 bytes go in from offset 0, so the SQLite header is overwritten
        // too.
        std::fstream out(db, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(0);
        out << std::string(4096, 'x');
    }
    // SQLite reads newer pages from a write-ahead log that is left behind, which could hide the
    // damage. Removing a file that does not exist is no error here.
    std::filesystem::remove(temp.file(std::string(AchievementBook::kFileName) + "-wal"));
    Adapter::getInstance()->send(12);
    EXPECT_TRUE(told("achievements database was damaged"));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file(""))) {
        const std::string name = entry.path().filename().string();
        // A log set aside with the database would share its prefix, so names ending in "-wal" are
        // left out and only the database is counted.
        if (name.starts_with(std::string(AchievementBook::kFileName) + ".damaged-") &&
            !name.ends_with("-wal")) {
            ++setAside;
        }
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_TRUE(entries()[46].unlockedAt);
    EXPECT_EQ(entries()[55].progress, 1);
    EXPECT_EQ(bestTimes()[3].millis, 88000);
    // The screen asked for by message 12 still opens, in spite of the damage.
    EXPECT_NE(HostScreen::current(), nullptr);
}

}  // namespace
