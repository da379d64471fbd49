// PlayerInfo: defaults and store keys, the achievement messages, time-attack offers, the cloud
// document and the player identifier.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/host/RecordingHostLink.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using M = RecordingHostLink::Message;
using host_out::kClearProgress;
using host_out::kMasterCleared;
using host_out::kMasterScore;
using host_out::kWinProgress;

// The achievement of the i-th clear-level threshold, and of the i-th win-count threshold.
int clearAchievement(int i) {
    return host_out::kFirstClearAchievement + i;
}
int winAchievement(int i) {
    return host_out::kFirstWinAchievement + i;
}
// Both ends of the range count, and it takes in the progress messages kClearProgress and
// kWinProgress as well, which can be confirmed like single achievements. kMasterScore is not part
// of it, so the check still sends that one when the whole list is confirmed.
std::vector<int> allAchievements() {
    std::vector<int> all;
    for (int msg = host_out::kFirstAchievement; msg <= host_out::kLastAchievement; ++msg) {
        all.push_back(msg);
    }
    return all;
}
// The store key of an achievement's flag.
int achievementKey(int msg) {
    // Flags lie in the store in message order, so the key is a plain offset: the first
    // achievement, message 46, has key 6, and message 48 has key 8.
    return PlayerInfo::KEY_ACHIEVEMENT_FIRST + msg - host_out::kFirstAchievement;
}

// The last member is false here and true in ints(), which sets a message without numbers apart
// from one that carries the number 0.
M plain(int msg) {
    return {msg, 0, 0, {}, false};
}
M ints(int msg, int a) {
    return {msg, a, 0, {}, true};
}

// 8-4-4-4-12 upper-case hex digits, version digit 1, variant digit 8 to B.
bool hasVersionOneLayout(const std::string& id) {
    // 32 digits and 4 dashes. The length goes first because the checks of positions 14 and 19
    // below index the string directly.
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // A dash position accepts nothing but a dash, and the other positions accept digits and
        // upper-case A to F, so lower-case hex fails here.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return id[14] == '1' && std::string_view("89AB").find(id[19]) != std::string_view::npos;
}

// A record over a store in a fresh directory, with the host messages recorded.
class PlayerInfoTest : public ::testing::Test {
  protected:
    // PlayerInfo sends through the Adapter singleton, so the recording link has to be in place
    // before a test triggers a message. TearDown takes it out again because link is destroyed with
    // the fixture while the singleton lives on.
    void SetUp() override { Adapter::getInstance()->setHostLink(&link); }
    void TearDown() override { Adapter::getInstance()->setHostLink(nullptr); }

    // Puts progress into the store as if it had been saved, then loads the record from it.
    void loadWith(int clearLevel, int wins, float masterTime, std::vector<int> confirmed) {
        // The values go into the same store object that info refers to, so info.load() sees them
        // without a trip through the files. KEY_TIME_ATTACK_C + 3 is the master class; the other
        // three best times are left as they are.
        store.saveInt(PlayerInfo::KEY_CLEAR_LEVEL, clearLevel);
        store.saveInt(PlayerInfo::KEY_NET_WIN_COUNT, wins);
        store.saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + 3, masterTime);
        for (int msg : confirmed) store.saveBool(achievementKey(msg), true);
        info.load();
    }

    // The record as the next run sees it.
    std::unique_ptr<PlayerInfo> reload() {
        // A second manager over the same directory knows just what reached the files, so a value
        // that was changed in memory but not written shows up as a difference. The returned record
        // refers to this manager, and another reload() replaces it, so an earlier record must not
        // be used after that.
        reloadedStore = std::make_unique<DataSaveManager>(temp.dir());
        auto next = std::make_unique<PlayerInfo>(*reloadedStore);
        next->load();
        return next;
    }

    // Declaration order matters: store needs the directory of temp, and info needs store.
    // Destruction runs the other way round, so the directory outlives the manager that writes into
    // it.
    TempDir temp;
    DataSaveManager store{temp.dir()};
    PlayerInfo info{store};
    RecordingHostLink link;
    std::unique_ptr<DataSaveManager> reloadedStore;
};

TEST_F(PlayerInfoTest, FirstStartHasDefaultsAndCreatesTheIdentifier) {
    info.load();
    EXPECT_EQ(info.getClearLevel(), 0);
    EXPECT_EQ(info.getHintItem(), 5);
    EXPECT_TRUE(info.isSound());
    // -1 stands for "no best time", and the getter hands it out unchanged, so callers have to test
    // for it before using the value as seconds.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(info.getTimeAttackClearTime(i), -1.0f);
    EXPECT_EQ(info.getAttendanceDay(), -1);
    EXPECT_EQ(info.getNetWinCount(), 0);
    EXPECT_EQ(info.getTipScreenCount(), 0);
    EXPECT_FALSE(info.isFacebookLikePopup() || info.isReviewPopup() || info.isUseAgree() ||
                 info.isContinueAble());
    EXPECT_EQ(info.getCurrentLevel(), 1);
    // load() does not make up an identifier when none is stored: both forms stay empty until
    // createUUID() is called.
    EXPECT_STREQ(info.getUUID(), "");

    info.createUUID();
    ASSERT_EQ(info.getFullUUID().size(), 36u);
    // The short form is the last group of the identifier: 8+4+4+4 digits and 4 dashes come before
    // it, so it starts at index 24 and has 12 digits.
    EXPECT_EQ(std::string(info.getUUID()), info.getFullUUID().substr(24));
    EXPECT_EQ(reload()->getFullUUID(), info.getFullUUID());

    // Loading again takes the short form from the identifier now stored, not the one before.
    store.saveString(PlayerInfo::KEY_UUID, "00000000-0000-1000-8000-abcdefabcdef");
    info.load();
    EXPECT_STREQ(info.getUUID(), "abcdefabcdef");
    for (auto name : {"intData.dat", "floatData.dat", "boolData.dat", "strData.dat"}) {
        EXPECT_TRUE(fs::exists(temp.file(name))) << name;
    }
}

TEST_F(PlayerInfoTest, DamagedStoredTimesCountAsNone) {
    // NaN, a negative time and zero would each break the "shorter is better" comparison, as
    // nothing beats a zero and no comparison with NaN holds. load() turns them into -1, while the
    // valid 88.5 beside them stays.
    const float stored[] = {std::numeric_limits<float>::quiet_NaN(), -7.0f, 0.0f, 88.5f};
    for (int i = 0; i < 4; ++i) store.saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + i, stored[i]);
    info.load();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(info.getTimeAttackClearTime(i), -1.0f) << i;
    EXPECT_EQ(info.getTimeAttackClearTime(3), 88.5f);
}

// The key numbers are the save files' format: each lasting value must land under its own key.
TEST_F(PlayerInfoTest, LastingValuesAreSavedUnderTheirKeys) {
    info.load();
    info.setHintItem(12);
    info.setClearLevel(33);
    info.setTimeAttackClearTime(1, 41.5f);
    info.callback_Achievement(clearAchievement(1));
    info.setAttendanceDay(20261223);
    info.setIncreaseWinCount();
    info.setFacebookLikePopup(true);
    // setReviewPopup() does not write the files itself, so it must not be the last call here. The
    // setSound() that follows writes its value along with its own.
    info.setReviewPopup(true);
    info.setSound(false);
    info.setTipScreenCount();
    info.setUseAgree();
    info.createUUID();
    info.setContinueAble(true);

    // The files are read by a bare manager and with literal key numbers instead of the PlayerInfo
    // constants, so renumbering a constant fails the test. Such a change would make existing save
    // files unreadable.
    DataSaveManager saved(temp.dir());
    saved.load();
    // The default given to each getter differs from the expected value. A missing key therefore
    // fails the check instead of passing by way of its default.
    EXPECT_EQ(saved.getInt(0, 0), 12);
    EXPECT_EQ(saved.getInt(1, 0), 33);
    EXPECT_EQ(saved.getFloat(3, 0.0f), 41.5f);
    // Class c was never set, yet its -1 is in the file: saving writes the unset times too. Class
    // b, index 1, went to key 3.
    EXPECT_EQ(saved.getFloat(2, 0.0f), -1.0f);
    EXPECT_TRUE(saved.getBool(7, false));
    EXPECT_FALSE(saved.getBool(6, true));
    EXPECT_EQ(saved.getInt(22, 0), 20261223);
    EXPECT_EQ(saved.getInt(23, 0), 1);
    EXPECT_TRUE(saved.getBool(24, false));
    EXPECT_TRUE(saved.getBool(25, false));
    EXPECT_FALSE(saved.getBool(26, true));
    EXPECT_EQ(saved.getInt(27, 0), 1);
    EXPECT_TRUE(saved.getBool(28, false));
    EXPECT_EQ(saved.getString(29, ""), info.getFullUUID());
    EXPECT_TRUE(saved.getBool(30, false));
    // The sizes catch stray keys. Ints are 0, 1, 22, 23 and 27; floats are 2 to 5; bools are the
    // 16 achievement flags 6 to 21 plus 24, 25, 26, 28 and 30; the one string is 29.
    EXPECT_EQ(saved.size(DataSaveManager::Table::Int), 5u);
    EXPECT_EQ(saved.size(DataSaveManager::Table::Float), 4u);
    EXPECT_EQ(saved.size(DataSaveManager::Table::Bool), 21u);
    EXPECT_EQ(saved.size(DataSaveManager::Table::String), 1u);
}

// The other direction: each value a previous run saved is read back from its own key.
TEST_F(PlayerInfoTest, StoredValuesAreReadFromTheirKeys) {
    const std::string id = "04C29680-833B-11EE-AF32-2F6F03048758";
    // Values differ from key to key within this table, so two keys swapped in load() cannot cancel
    // out.
    for (auto [key, value] : {std::pair{0, 12}, {1, 33}, {22, 20261223}, {23, 4}, {27, 6}}) {
        store.saveInt(key, value);
    }
    for (int i = 0; i < 4; ++i) store.saveFloat(2 + i, 10.0f * static_cast<float>(i + 1));
    // Every achievement confirmed except those of messages 48 and 61.
    for (int key = 6; key <= 21; ++key) store.saveBool(key, key != 8 && key != 21);
    for (auto [key, value] :
         {std::pair{24, true}, {25, true}, {26, false}, {28, true}, {30, true}}) {
        store.saveBool(key, value);
    }
    store.saveString(29, id);
    // reload() opens another manager on the directory, so the values have to be in the files by
    // then.
    store.flush();

    const auto next = reload();
    EXPECT_EQ(next->getHintItem(), 12);
    EXPECT_EQ(next->getClearLevel(), 33);
    EXPECT_EQ(next->getAttendanceDay(), 20261223);
    EXPECT_EQ(next->getNetWinCount(), 4);
    EXPECT_EQ(next->getTipScreenCount(), 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(next->getTimeAttackClearTime(i), 10.0f * static_cast<float>(i + 1)) << i;
    }
    EXPECT_TRUE(next->isFacebookLikePopup());
    EXPECT_TRUE(next->isReviewPopup());
    EXPECT_FALSE(next->isSound());
    EXPECT_TRUE(next->isUseAgree());
    EXPECT_TRUE(next->isContinueAble());
    EXPECT_EQ(next->getFullUUID(), id);
    // The flags have no getter here, so they are checked through what is sent. Clear level 33
    // reaches the third threshold, whose flag is off, and the win progress is off too. The
    // confirmed clear progress stays silent, and the master time of 40 seconds goes out as 40000.
    next->sendAchievement();
    EXPECT_EQ(link.messages(), (std::vector<M>{plain(clearAchievement(2)), ints(kWinProgress, 4),
                                               ints(kMasterScore, 40000)}));
}

TEST_F(PlayerInfoTest, SettersThatSaveWriteTheFilesAtOnce) {
    // A setter that saves must leave a file behind with no further call. The entries marked false
    // change the record in memory and leave the writing to a later save.
    const struct {
        const char* name;
        std::function<void(PlayerInfo&)> call;
        bool saves;
    } cases[] = {
        {"setHintItem", [](PlayerInfo& p) { p.setHintItem(3); }, true},
        {"setClearGrade", [](PlayerInfo& p) { p.setClearGrade(2, 1); }, true},
        {"setAttendanceDay", [](PlayerInfo& p) { p.setAttendanceDay(5); }, true},
        {"setFacebookLikePopup", [](PlayerInfo& p) { p.setFacebookLikePopup(true); }, true},
        {"setTipScreenCount", [](PlayerInfo& p) { p.setTipScreenCount(); }, true},
        {"setUseAgree", [](PlayerInfo& p) { p.setUseAgree(); }, true},
        {"setContinueAble", [](PlayerInfo& p) { p.setContinueAble(true); }, true},
        {"setSound", [](PlayerInfo& p) { p.setSound(false); }, true},
        {"setIncreaseWinCount", [](PlayerInfo& p) { p.setIncreaseWinCount(); }, true},
        {"callback_Achievement(62)", [](PlayerInfo& p) { p.callback_Achievement(kMasterScore); },
         true},
        {"setReviewPopup", [](PlayerInfo& p) { p.setReviewPopup(true); }, false},
        {"setCurrentLevel", [](PlayerInfo& p) { p.setCurrentLevel(5); }, false},
        {"setMapLevel", [](PlayerInfo& p) { p.setMapLevel(5); }, false},
        {"load_cloud", [](PlayerInfo& p) { p.load_cloud(R"({"normal_clear_level": 9})"); }, false},
    };
    for (const auto& c : cases) {
        // Each case gets a directory of its own, since a file left by an earlier setter would make
        // the later ones look as if they had saved. The false cases also show that load() creates
        // no file.
        TempDir dir;
        DataSaveManager s(dir.dir());
        PlayerInfo p(s);
        p.load();
        c.call(p);
        // One file is enough as a sign: intData.dat appears even after setters of bool values such
        // as setUseAgree(), so a save is not limited to the table that changed.
        EXPECT_EQ(fs::exists(dir.file("intData.dat")), c.saves) << c.name;
    }
}

TEST_F(PlayerInfoTest, CurrentLevelIsCappedAtTheLastStage) {
    // The cap works on the upper side alone: 1500 becomes 1000, while 0 and -3 are stored as
    // given. Callers have to keep the lower end in range themselves.
    for (auto [given, stored] : {std::pair{1500, 1000}, {1000, 1000}, {0, 0}, {-3, -3}, {12, 12}}) {
        info.setCurrentLevel(given);
        EXPECT_EQ(info.getCurrentLevel(), stored) << given;
    }
}

TEST_F(PlayerInfoTest, ClearGradeOnlyRaisesTheClearLevel) {
    // Grading stage 7 leaves a clear level of 10 alone, since replaying an earlier stage must not
    // take progress away, and lifts a clear level of 3 to 7.
    for (auto [before, after] : {std::pair{10, 10}, {3, 7}}) {
        loadWith(before, 0, -1.0f, {});
        info.setClearGrade(7, 1);
        EXPECT_EQ(info.getClearLevel(), after) << before;
        EXPECT_EQ(reload()->getClearLevel(), after) << before;
    }
}

TEST_F(PlayerInfoTest, AchievementCheckSendsWhatTheProgressCallsFor) {
    // The expected lists fix the order of the check: reached clear levels from the lowest up,
    // clear progress, master cleared, reached win counts, win progress, and the master score last.
    // Confirmed messages drop out, except the score, which has no flag. Without a master time the
    // score is -1 second in milliseconds, so -1000 is sent.
    const struct {
        const char* name;
        int clearLevel;
        int wins;
        float masterTime;
        std::vector<int> confirmed;
        std::vector<M> expected;
    } cases[] = {
        {"nothing yet",
         0,
         0,
         -1.0f,
         {},
         {ints(kClearProgress, 0), ints(kWinProgress, 0), ints(kMasterScore, -1000)}},
        {"clear level 4",
         4,
         0,
         -1.0f,
         {},
         {plain(clearAchievement(0)), plain(clearAchievement(1)), ints(kClearProgress, 4),
          ints(kWinProgress, 0), ints(kMasterScore, -1000)}},
        {"clear level 40 with 46 to 49 confirmed",
         40,
         0,
         -1.0f,
         {clearAchievement(0), clearAchievement(1), clearAchievement(2), clearAchievement(3)},
         {plain(clearAchievement(4)), ints(kClearProgress, 40), ints(kWinProgress, 0),
          ints(kMasterScore, -1000)}},
        {"everything reached",
         500,
         100,
         60.25f,
         {},
         {plain(clearAchievement(0)), plain(clearAchievement(1)), plain(clearAchievement(2)),
          plain(clearAchievement(3)), plain(clearAchievement(4)), plain(clearAchievement(5)),
          plain(clearAchievement(6)), plain(clearAchievement(7)), plain(clearAchievement(8)),
          ints(kClearProgress, 500), plain(kMasterCleared), plain(winAchievement(0)),
          plain(winAchievement(1)), plain(winAchievement(2)), plain(winAchievement(3)),
          ints(kWinProgress, 100), ints(kMasterScore, 60250)}},
        {"wins 3, master time, all confirmed",
         1000,
         3,
         95.5f,
         allAchievements(),
         {ints(kMasterScore, 95500)}},
    };
    for (const auto& c : cases) {
        // A fresh store for each case keeps the confirmed flags of one case from silencing
        // messages in the next.
        TempDir dir;
        DataSaveManager s(dir.dir());
        PlayerInfo p(s);
        s.saveInt(PlayerInfo::KEY_CLEAR_LEVEL, c.clearLevel);
        s.saveInt(PlayerInfo::KEY_NET_WIN_COUNT, c.wins);
        s.saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + 3, c.masterTime);
        for (int msg : c.confirmed) s.saveBool(achievementKey(msg), true);
        p.load();
        // Cleared after load(), so the comparison covers sendAchievement() and nothing before it.
        link.clear();
        p.sendAchievement();
        EXPECT_EQ(link.messages(), c.expected) << c.name;
    }
}

TEST_F(PlayerInfoTest, ConfirmedAchievementIsNoLongerSent) {
    info.load();
    // Three kinds of confirmation: kClearProgress has a flag and goes silent, kToMainMenu is no
    // achievement and must change nothing, and kMasterScore has no flag, so it is still sent
    // below.
    info.callback_Achievement(kClearProgress);
    info.callback_Achievement(host_out::kToMainMenu);
    info.callback_Achievement(kMasterScore);
    link.clear();
    // setClearLevel() runs the check by itself. Level 1 reaches the first threshold, and the clear
    // progress that would follow it is missing because it was confirmed above.
    info.setClearLevel(1);
    EXPECT_EQ(link.messages(), (std::vector<M>{plain(clearAchievement(0)), ints(kWinProgress, 0),
                                               ints(kMasterScore, -1000)}));
    EXPECT_EQ(reload()->getClearLevel(), 1);
}

TEST_F(PlayerInfoTest, WinCountRunsTheCheck) {
    info.load();
    // The count is raised before the check runs, so the first win already earns the first win
    // achievement and the progress message carries 1, not 0.
    info.setIncreaseWinCount();
    EXPECT_EQ(info.getNetWinCount(), 1);
    EXPECT_EQ(link.messages(), (std::vector<M>{ints(kClearProgress, 0), plain(winAchievement(0)),
                                               ints(kWinProgress, 1), ints(kMasterScore, -1000)}));
}

TEST_F(PlayerInfoTest, TimeAttackOfferKeepsOnlyBetterTimes) {
    info.load();
    // The steps share one record and build on each other: 50 is kept, 60 and an equal 50 are
    // refused, and 45 replaces it. A refused offer returns false and sends nothing. Class numbers
    // outside 0 to 3 are refused as well, and reading them gives -1.
    const struct {
        int classIndex;
        float seconds;
        bool best;
        float stored;
        std::vector<int> messages;
    } steps[] = {
        {0, 50.0f, true, 50.0f, {kClearProgress, kWinProgress, kMasterScore}},
        {0, 60.0f, false, 50.0f, {}},
        {0, 50.0f, false, 50.0f, {}},
        {0, 45.0f, true, 45.0f, {kClearProgress, kWinProgress, kMasterScore}},
        {3,
         95.5f,
         true,
         95.5f,
         {kMasterScore, kClearProgress, kMasterCleared, kWinProgress, kMasterScore}},
        {4, 1.0f, false, -1.0f, {}},
        {-1, 1.0f, false, -1.0f, {}},
        {1, -5.0f, false, -1.0f, {}},
        {1, std::numeric_limits<float>::quiet_NaN(), false, -1.0f, {}},
    };
    for (const auto& s : steps) {
        link.clear();
        EXPECT_EQ(info.setTimeAttackClearTime(s.classIndex, s.seconds), s.best) << s.seconds;
        EXPECT_EQ(info.getTimeAttackClearTime(s.classIndex), s.stored) << s.seconds;
        EXPECT_EQ(link.numbers(), s.messages) << s.seconds;
    }
    EXPECT_EQ(reload()->getTimeAttackClearTime(3), 95.5f);
}

TEST_F(PlayerInfoTest, MasterTimeIsSentInMillisecondsTwice) {
    info.load();
    // 95.5 has an exact float value, so the product with 1000 is exactly 95500 and can be compared
    // without a tolerance.
    info.setTimeAttackClearTime(3, 95.5f);
    std::vector<M> scores;
    for (const M& m : link.messages()) {
        if (m.msg == kMasterScore) scores.push_back(m);
    }
    EXPECT_EQ(scores, (std::vector<M>{ints(kMasterScore, 95500), ints(kMasterScore, 95500)}));
}

TEST_F(PlayerInfoTest, MasterClassOpensOnceTheOtherThreeHaveTimes) {
    info.load();
    EXPECT_FALSE(info.isTimeAttackMasterLevelOpen());
    info.setTimeAttackClearTime(0, 80.0f);
    // Class b is left out at first: two times of three do not open the master class, and the order
    // in which they arrive does not matter.
    info.setTimeAttackClearTime(2, 120.0f);
    EXPECT_FALSE(info.isTimeAttackMasterLevelOpen());
    info.setTimeAttackClearTime(1, 100.0f);
    EXPECT_TRUE(info.isTimeAttackMasterLevelOpen());
}

TEST_F(PlayerInfoTest, CloudDocumentCarriesProgressWithItsTypes) {
    loadWith(12, 4, -1.0f, {});
    info.setTimeAttackClearTime(1, 40.5f);
    // Storing the time has sent messages of its own. They are dropped so that the cloud document
    // is the single message left to look at.
    link.clear();
    info.save_cloud();
    ASSERT_EQ(link.messages().size(), 1u);
    const M& sent = link.messages()[0];
    EXPECT_EQ(sent.msg, host_out::kCloudSave);
    ASSERT_EQ(sent.texts.size(), 1u);

    Json::Value doc;
    std::istringstream text(sent.texts[0]);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &doc, nullptr));
    EXPECT_TRUE(doc["normal_clear_level"].isInt());
    EXPECT_EQ(doc["normal_clear_level"].asInt(), 12);
    EXPECT_EQ(doc["multi_win"].asInt(), 4);
    const std::pair<const char*, double> times[] = {{"timeattack_class_c", -1.0},
                                                    {"timeattack_class_b", 40.5},
                                                    {"timeattack_class_a", -1.0},
                                                    {"timeattack_class_m", -1.0}};
    for (auto [name, seconds] : times) {
        // The value -1.0 must be written with its decimal point. JsonCpp would read a bare -1 back
        // as an integer, and the type check would fail.
        EXPECT_EQ(doc[name].type(), Json::realValue) << name;
        EXPECT_EQ(doc[name].asDouble(), seconds) << name;
    }
    EXPECT_NE(sent.texts[0].find('\n'), std::string::npos) << "styled, indented text";
}

TEST_F(PlayerInfoTest, CloudMergeKeepsTheBetterOfBoth) {
    struct Progress {
        int clearLevel;
        int wins;
        std::array<float, 4> times;
    };
    // The local side mixes a missing time with set ones, so a merge can be seen filling a gap,
    // improving a time and keeping a better one. Counts take the larger value and times the
    // shorter one.
    const Progress local{20, 3, {-1.0f, 55.0f, 30.0f, 90.0f}};
    const struct {
        const char* name;
        const char* doc;
        Progress merged;
    } cases[] = {
        {"lower cloud values", R"({"normal_clear_level": 12, "multi_win": 1})", local},
        {"higher cloud values and better times",
         R"({"normal_clear_level": 25, "multi_win": 7, "timeattack_class_c": 70.0,
             "timeattack_class_b": 40.0, "timeattack_class_a": 40.0, "timeattack_class_m": -1})",
         {25, 7, {70.0f, 40.0f, 30.0f, 90.0f}}},
        {"integers given as reals",
         R"({"normal_clear_level": 30.7, "timeattack_class_b": 41})",
         {30, 3, {-1.0f, 41.0f, 30.0f, 90.0f}}},
        {"members of other types count as missing",
         R"({"normal_clear_level": "99", "multi_win": true, "timeattack_class_c": null,
             "timeattack_class_b": [1], "timeattack_class_a": {"x": 1}, "timeattack_class_m": "1"})",
         local},
        {"out of range or impossible numbers count as missing",
         R"({"normal_clear_level": 1e12, "multi_win": -5, "timeattack_class_b": 0,
             "timeattack_class_a": -3.5, "timeattack_class_m": 1e300})",
         local},
        {"times too small for a float count as missing",
         R"({"timeattack_class_c": 1e-50, "timeattack_class_b": 1e-46})", local},
        {"counts past their ranges", R"({"normal_clear_level": 1001, "multi_win": 1000001})",
         local},
        {"times shorter than the class's board can be cleared in",
         R"({"timeattack_class_c": 0.0004, "timeattack_class_b": 2.9,
             "timeattack_class_a": 1e-30, "timeattack_class_m": 16.9})",
         local},
        {"counts and times at the ends of their ranges",
         R"({"normal_clear_level": 1000, "multi_win": 1000000, "timeattack_class_a": 8.0})",
         {1000, 1000000, {-1.0f, 55.0f, 8.0f, 90.0f}}},
        {"malformed", R"({"normal_clear_level": 500,)", local},
        {"not an object", "[500, 7]", local},
        {"empty", "", local},
        {"deep nesting", nullptr, local},
    };
    // Built at run time because it is far too long for a literal; the table marks its case with
    // nullptr. The merge has to return with the progress untouched rather than follow 100000
    // levels of nesting.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const auto& c : cases) {
        TempDir dir;
        DataSaveManager s(dir.dir());
        PlayerInfo p(s);
        s.saveInt(PlayerInfo::KEY_CLEAR_LEVEL, local.clearLevel);
        s.saveInt(PlayerInfo::KEY_NET_WIN_COUNT, local.wins);
        for (int i = 0; i < 4; ++i) s.saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + i, local.times[i]);
        p.load();
        link.clear();
        p.load_cloud(c.doc ? c.doc : deep.c_str());
        EXPECT_EQ(p.getClearLevel(), c.merged.clearLevel) << c.name;
        EXPECT_EQ(p.getNetWinCount(), c.merged.wins) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.getTimeAttackClearTime(i), c.merged.times[i]) << c.name << " class " << i;
        }
        // A merge tells the host nothing, even when it raises a count past an achievement
        // threshold. That is left to the next check.
        EXPECT_TRUE(link.messages().empty()) << c.name;
    }
    // A null document is accepted and changes nothing. This record was never loaded, so it still
    // has its default clear level.
    info.load_cloud(nullptr);
    EXPECT_EQ(info.getClearLevel(), 0);
}

TEST_F(PlayerInfoTest, IdentifierTakesItsFieldsFromTheClock) {
    // Seconds and microseconds become 100 ns ticks from the version 1 epoch: 139192928001234560,
    // or 1EE833B04C29680 in hex. The low eight digits come first as 04C29680, then 833B, then 1EE
    // behind the version digit 1.
    EXPECT_EQ(PlayerInfo::makeUUID(1700000000, 123456, 1700000001),
              "04C29680-833B-11EE-AF32-2F6F03048758");
}

TEST_F(PlayerInfoTest, CreatedIdentifierHasTheVersionOneLayout) {
    for (int i = 0; i < 3; ++i) {
        info.createUUID();
        const std::string id = info.getFullUUID();
        EXPECT_TRUE(hasVersionOneLayout(id)) << id;
        // The lowest bit of the last group's first byte is the multicast bit. Version 1
        // identifiers set it when that group is not a real network card address, so the byte has
        // to be odd.
        EXPECT_EQ(std::stoi(id.substr(24, 2), nullptr, 16) % 2, 1) << id;
        EXPECT_EQ(std::string(info.getUUID()), id.substr(24)) << "short form follows a new id";
    }
}

}  // namespace
