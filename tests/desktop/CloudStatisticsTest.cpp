// The statistics in the cloud document: the merge that loses nothing (counts and streaks the
// larger, best times the shorter, per level), what is refused, a document of every level still
// within the size the game takes, the game's own document without them, and two computers
// sharing one document through the desktop host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/board/BoardSize.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "host/desktop/services/CloudDocument.h"
#include "host/desktop/services/CloudSave.h"
#include "host/desktop/services/CloudStatistics.h"
#include "host/desktop/services/SafeFile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

using Level = CloudStatistics::Level;

CloudStatistics statistics(std::map<std::pair<std::string, std::string>, Level> levels,
                           int64_t current, int64_t best) {
    CloudStatistics out;
    out.levels = std::move(levels);
    out.currentStreak = current;
    out.bestStreak = best;
    return out;
}

TEST(CloudStatistics, TheMergeKeepsTheLargerCountsAndTheShorterTimeOfEachLevel) {
    const CloudStatistics here = statistics({{{"stage", "7"}, {5, 3, 40000}},
                                             {{"time", "c"}, {2, 1, std::nullopt}},
                                             {{"online", "3"}, {4, 0, std::nullopt}}},
                                            2, 6);
    const CloudStatistics there = statistics({{{"stage", "7"}, {4, 4, 38500}},
                                              {{"time", "c"}, {1, 1, 52000}},
                                              {{"stage", "900"}, {1, 1, 300000}}},
                                             5, 5);
    const CloudStatistics merged = CloudStatistics::merged(here, there);
    const CloudStatistics expected = statistics({{{"stage", "7"}, {5, 4, 38500}},
                                                 {{"time", "c"}, {2, 1, 52000}},
                                                 {{"online", "3"}, {4, 0, std::nullopt}},
                                                 {{"stage", "900"}, {1, 1, 300000}}},
                                                5, 6);
    EXPECT_EQ(merged, expected);
    // Either way round, and again: merging what is already in changes nothing.
    EXPECT_EQ(CloudStatistics::merged(there, here), expected);
    EXPECT_EQ(CloudStatistics::merged(merged, here), expected);
    EXPECT_EQ(CloudStatistics::merged(merged, there), expected);
}

TEST(CloudStatistics, EntriesNoPlayCanMakeAreRefusedAndTheRestKept) {
    const char* text = R"({"statistics": {"streak": [3, 9], "rounds": {
        "stage": {"12": [6, 2, 51000], "0": [1, 1, 5], "1001": [1, 1, 5], "012": [1, 0, null],
                  "13": [2, 3, null], "14": [2, 0, 900], "15": [-1, 0, null], "16": [1.5, 1, null],
                  "17": [1, 1], "18": "many", "19": [20000000, 1, null]},
        "time": {"master": [3, 1, 400000], "d": [1, 1, 5]},
        "online": {"13": [2, 1, null], "14": [1, 1, null]},
        "arcade": {"1": [1, 1, 5]}}}})";
    std::vector<std::string> refused;
    const auto doc = CloudDocument::parse(text, &refused);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->statistics, statistics({{{"stage", "12"}, {6, 2, 51000}},
                                           {{"time", "master"}, {3, 1, 400000}},
                                           {{"online", "13"}, {2, 1, std::nullopt}}},
                                          3, 9));
    EXPECT_EQ(refused.size(), 13u);

    // A streak whose current run is longer than its best is no streak.
    refused.clear();
    const auto streak = CloudDocument::parse(R"({"statistics": {"streak": [4, 2]}})", &refused);
    ASSERT_TRUE(streak);
    EXPECT_EQ(streak->statistics.bestStreak, 0);
    EXPECT_EQ(refused.size(), 1u);
}

TEST(CloudStatistics, TheGamesOwnDocumentReadsWithoutStatisticsAndEveryLevelStillFits) {
    const auto old = CloudDocument::parse(R"({"normal_clear_level": 12, "multi_win": 3})");
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->statistics.empty());
    EXPECT_EQ(old->toJson().find(CloudStatistics::kMember), std::string::npos);

    // Every level the game plays, each at the largest values taken.
    CloudDocument full;
    const Level most{CloudStatistics::kMaxCount, CloudStatistics::kMaxCount,
                     CloudStatistics::kMaxMillis};
    for (int stage = 1; stage <= BoardSize::kLastStage; ++stage) {
        full.statistics.levels[{"stage", std::to_string(stage)}] = most;
    }
    for (const char* c : {"c", "b", "a", "master"}) full.statistics.levels[{"time", c}] = most;
    for (int board = BoardSize::kFirstNumbered; board <= BoardSize::kLastNumbered; ++board) {
        full.statistics.levels[{"online", std::to_string(board)}] = most;
    }
    full.statistics.currentStreak = full.statistics.bestStreak = CloudStatistics::kMaxCount;
    const std::string text = full.toJson();
    EXPECT_LE(text.size(), CloudDocument::kMaxBytes);
    const auto back = CloudDocument::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->statistics, full.statistics);
}

class CloudStatisticsHostTest : public DesktopFixture {
  protected:
    static void round(const char* mode, const char* level, const char* outcome) {
        Adapter::getInstance()->send(host_out::kRoundPlayed, mode, level, outcome);
    }
    CloudDocument storedCloud() {
        const auto text = SafeFile::read(host->cloud().path());
        EXPECT_TRUE(text);
        return CloudDocument::parse(text.value_or("")).value_or(CloudDocument{});
    }
};

// Two computers share the cloud folder: each one's rounds reach the document as they are
// played, and what the other played counts on this one once the document is delivered.
TEST_F(CloudStatisticsHostTest, TwoComputersSharingTheDocumentShareTheirStatistics) {
    // The game's own document from before the statistics were carried.
    std::filesystem::create_directories(temp.file("cloud"));
    std::ofstream(temp.file("cloud") / CloudSave::kFileName)
        << R"({"normal_clear_level": 30, "multi_win": 2})";
    round("stage", "31", "won 45000");
    round("stage", "31", "lost");
    CloudDocument doc = storedCloud();
    EXPECT_EQ(doc.clearLevel, 30) << "the game's values stay";
    EXPECT_EQ(doc.statistics.levels.at({"stage", "31"}), (Level{2, 1, 45000}));

    // The other computer played stage 31 more often and faster, and a class this one never did.
    doc.statistics.levels[{"stage", "31"}] = {5, 4, 41000};
    doc.statistics.levels[{"time", "b"}] = {1, 1, 70000};
    doc.statistics.bestStreak = 4;
    std::ofstream(host->cloud().path(), std::ios::trunc) << doc.toJson();
    ASSERT_TRUE(host->profile().setName("Ada", nullptr));
    Adapter::getInstance()->send(host_out::kSignIn);
    const CloudStatistics book = host->statistics().book()->snapshot();
    EXPECT_EQ(book.levels.at({"stage", "31"}), (Level{5, 4, 41000}));
    EXPECT_EQ(book.levels.at({"time", "b"}), (Level{1, 1, 70000}));
    EXPECT_EQ(book.bestStreak, 4);

    // The game's next document keeps them all, and this computer's next round adds to them.
    Adapter::getInstance()->send(host_out::kCloudSave, R"({"normal_clear_level": 31})");
    round("stage", "31", "won 39000");
    doc = storedCloud();
    EXPECT_EQ(doc.clearLevel, 31);
    EXPECT_EQ(doc.statistics.levels.at({"stage", "31"}), (Level{6, 5, 39000}));
    EXPECT_EQ(doc.statistics.levels.at({"time", "b"}), (Level{1, 1, 70000}));
}

}  // namespace
