// The cloud save (messages 69 and 70): the document kept in the cloud folder without lowering
// any value, delivered after sign-in under the game's merge rules, and a damaged file set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/services/CloudDocument.h"
#include "host/desktop/services/CloudSave.h"
#include "host/desktop/services/SafeFile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

// The tests put a document in the cloud folder, either directly or by message 69, and read the
// stored result back from disk. Message 9 signs in, which brings the document's values into the
// local progress.
class CloudSaveTest : public DesktopFixture {
  protected:
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    // The folder is made first because an ofstream does not create directories. The stream is a
    // temporary, so the text is written out and closed when the statement ends, before the host
    // can read it.
    void writeCloud(const std::string& text) {
        std::filesystem::create_directories(temp.file("cloud"));
        std::ofstream(temp.file("cloud") / CloudSave::kFileName, std::ios::binary) << text;
    }
    // Asks the host for the path, so it follows a configured folder too. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value; after a failure an empty
    // document is returned and the test runs on.
    CloudDocument storedCloud() {
        const auto text = SafeFile::read(host->cloud().path());
        EXPECT_TRUE(text);
        const auto doc = CloudDocument::parse(text.value_or(""));
        EXPECT_TRUE(doc);
        return doc.value_or(CloudDocument{});
    }
    // A player with a name who is signed out, so the next 9 signs in without a dialog.
    void knownPlayer() {
        std::string reason;
        ASSERT_TRUE(host->profile().setName("Ada", &reason)) << reason;
    }
};

// Each field is merged by itself, not the document as a whole: level 20 stays over 12, wins rise
// from 4 to 6, and the lower time is kept, 50 over 60 and 40 over 55. A time of -1 means none, so
// 70.5 replaces it although it is the larger number.
TEST_F(CloudSaveTest, StoredDocumentNeverLowersAValue) {
    writeCloud(R"({"normal_clear_level": 20, "multi_win": 4, "timeattack_class_c": 50.0,
                  "timeattack_class_b": 55.0, "timeattack_class_a": -1, "timeattack_class_m": -1})");
    Adapter::getInstance()->send(69, R"({"normal_clear_level": 12, "multi_win": 6,
        "timeattack_class_c": 60.0, "timeattack_class_b": 40.0, "timeattack_class_a": 70.5,
        "timeattack_class_m": -1})");
    const CloudDocument doc = storedCloud();
    EXPECT_EQ(doc.clearLevel, 20);
    EXPECT_EQ(doc.wins, 6);
    EXPECT_DOUBLE_EQ(doc.times[0], 50.0);
    EXPECT_DOUBLE_EQ(doc.times[1], 40.0);
    EXPECT_DOUBLE_EQ(doc.times[2], 70.5);
    EXPECT_DOUBLE_EQ(doc.times[3], -1);
    // A document that does not parse leaves the file alone.
    Adapter::getInstance()->send(69, "{not json");
    EXPECT_EQ(storedCloud().clearLevel, 20);
}

TEST_F(CloudSaveTest, TheGameSendsItsDocumentToTheConfiguredFolder) {
    HostSettings settings;
    settings.cloudFolder = temp.file("synced/minegrid").string();
    // The folder is part of the settings a host is built with, so a new host is needed for it to
    // take effect.
    restartHost(settings);
    player()->setClearLevel(7);
    player()->save_cloud();
    EXPECT_EQ(host->cloud().path(), settings.cloudFolder + "/" + CloudSave::kFileName);
    EXPECT_EQ(storedCloud().clearLevel, 7);
}

// A higher cloud level or a lower cloud time replaces the local value; otherwise the local one
// stays. Empty and blank files and fields of the wrong type change nothing and are not reported as
// damage: the text "99" is not read as level 99.
TEST_F(CloudSaveTest, SignInDeliversTheDocumentUnderTheMergeRules) {
    struct Case {
        const char* what;
        const char* cloud;
        int clearLevel;  // local after the sign-in; local was 20
        float classB;    // local was 55
    };
    const std::vector<Case> cases = {
        {"newer", R"({"normal_clear_level": 30, "timeattack_class_b": 40.0})", 30, 40.f},
        {"stale", R"({"normal_clear_level": 12, "timeattack_class_b": 60.0})", 20, 55.f},
        {"no times", R"({"normal_clear_level": 12, "timeattack_class_b": -1})", 20, 55.f},
        {"empty", "", 20, 55.f},
        {"blank", " \n", 20, 55.f},
        {"wrong types", R"({"normal_clear_level": "99", "timeattack_class_b": true})", 20, 55.f},
    };
    for (const Case& c : cases) {
        // Without this reset, the level 30 and the 40 s taken from the first case would remain for
        // the cases after it.
        freshProgress();
        player()->setClearLevel(20);
        player()->setTimeAttackClearTime(1, 55.f);
        writeCloud(c.cloud);
        restartHost();
        // Must follow restartHost(), as the name is set through the new host's profile.
        knownPlayer();
        Adapter::getInstance()->send(9);
        EXPECT_TRUE(GameManager::getInstance()->isGoogleSingIn()) << c.what;
        EXPECT_EQ(player()->getClearLevel(), c.clearLevel) << c.what;
        EXPECT_FLOAT_EQ(player()->getTimeAttackClearTime(1), c.classB) << c.what;
        EXPECT_TRUE(reports.empty()) << c.what;
    }
}

TEST_F(CloudSaveTest, DamagedDocumentIsSetAsideWithAMessageAndProgressKept) {
    player()->setClearLevel(20);
    // The closing brace is missing, so the text does not parse. Unlike an empty file, this counts
    // as damage.
    writeCloud("{\"normal_clear_level\": 9");
    knownPlayer();
    Adapter::getInstance()->send(9);
    EXPECT_EQ(player()->getClearLevel(), 20);
    EXPECT_TRUE(told("cloud save"));
    EXPECT_TRUE(told("was damaged"));
    EXPECT_FALSE(std::filesystem::exists(host->cloud().path()));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file("cloud"))) {
        // The comparison adds 1 for each matching name. Exactly one is expected, so the damaged
        // text is kept under a new name instead of being deleted.
        setAside += entry.path().filename().string().starts_with(std::string(CloudSave::kFileName) +
                                                                 ".damaged-");
    }
    EXPECT_EQ(setAside, 1);
    // The next document starts the file afresh.
    Adapter::getInstance()->send(69, R"({"normal_clear_level": 20})");
    EXPECT_EQ(storedCloud().clearLevel, 20);
}

}  // namespace
