// NativeBridge: what every incoming message does to the session, the progress and the text
// table, the start message's checks, the queries, and the hand-over from another thread.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/host/CountryCode.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/StringUtil.h"
#include "tests/support/EmptyScene.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The session and the player are shared singletons, so each test starts by putting back the values
// it may compare against: online, winning, not finished, mode 0, five hints and no continue.
class NativeBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NativeBridge::progressLoaded();
        // An empty scene gives the bridge a running scene to schedule on, without a board that
        // would react to the messages. Tests read the schedule and the children of this scene to
        // see what a message set off.
        showEmptyScene(kFrame);
        session()->setNetwork(true);
        session()->setWin(true);
        session()->setGameFinish(false);
        session()->setGameMode(0);
        session()->setGoogleSignIn(false);
        session()->setEnemyName("Player");
        player()->setHintItem(5);
        player()->setContinueAble(false);
    }

    static GameManager* session() { return GameManager::getInstance(); }
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    // Looked up on each call and not stored, because a start message can replace the running
    // scene.
    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
};

TEST_F(NativeBridgeTest, ResultsCountOnlyInAnOnlineGame) {
    struct Case {
        int code;
        bool network;
        bool win;
        bool finished;
    };
    using namespace host_in;
    // kOpponentCleared is the one result that makes this player lose; giving up or losing on the
    // other side counts as a win. The offline rows expect the values set before the call, so the
    // message has no effect there.
    const std::vector<Case> cases = {
        {kOpponentGaveUp, true, true, true},    {kOpponentCleared, true, false, true},
        {kOpponentLost, true, true, true},      {kOpponentGaveUp, false, true, false},
        {kOpponentCleared, false, true, false}, {kOpponentLost, false, true, false},
    };
    for (const auto& c : cases) {
        // The flags are reset for each row, since an earlier row may have finished the game and
        // turned the win off.
        session()->setNetwork(c.network);
        session()->setWin(true);
        session()->setGameFinish(false);
        NativeBridge::receiveData(c.code);
        EXPECT_EQ(session()->isWin(), c.win) << c.code << (c.network ? " online" : " offline");
        EXPECT_EQ(session()->isGameFinish(), c.finished)
            << c.code << (c.network ? " online" : " offline");
    }
}

TEST_F(NativeBridgeTest, FlagsAndUnlistedCodes) {
    session()->setReadyForStart(false);
    using namespace host_in;
    NativeBridge::receiveData(kOpponentReady);
    EXPECT_TRUE(session()->isReadyForStart());
    NativeBridge::receiveData(kSignedIn);
    EXPECT_TRUE(session()->isGoogleSingIn());
    NativeBridge::receiveData(kSignedOut);
    EXPECT_FALSE(session()->isGoogleSingIn());

    // Each entry point ignores codes it does not list, including those of the other two.
    for (int code : {0, 1, 3, kOpponentCounter, 8, 11, kPurchased, -1, INT_MAX}) {
        NativeBridge::receiveData(code);
    }
    // These codes are valid for receiveData or receiveDataString. Sent with two numbers they must
    // do nothing, so a code is bound to its entry point and cannot be moved between them freely.
    for (int code : {kOpponentGaveUp, kOpponentCleared, kOpponentLost, kOpponentReady, kSignedIn,
                     kInvitation, 99}) {
        NativeBridge::receiveDataII(code, 1, 1);
    }
    for (int code : {0, kOpponentGaveUp, kOpponentCounter, kPurchased, 99}) {
        NativeBridge::receiveDataString(code, "x");
    }
    // The values expected here are those from SetUp, and the signed-out state from above; any
    // ignored code that had an effect would change one of them.
    EXPECT_TRUE(session()->isWin());
    EXPECT_FALSE(session()->isGameFinish());
    EXPECT_FALSE(session()->isGoogleSingIn());
    EXPECT_EQ(player()->getHintItem(), 5);
    EXPECT_STREQ(session()->getEnemyName(), "Player");
}

TEST_F(NativeBridgeTest, OpponentCounterAndLives) {
    // The first number is the opponent's counter and the second the lives left. Both come in one
    // message, so they change together.
    NativeBridge::receiveDataII(host_in::kOpponentCounter, 17, 2);
    EXPECT_EQ(session()->getEnemyMineCount(), 17);
    EXPECT_EQ(session()->getEnemyLife(), 2);
}

TEST_F(NativeBridgeTest, PurchasesAndGrants) {
    struct Case {
        int code;
        int a;
        int hints;
        bool continueAble;
    };
    using host_in::kHintGrant;
    using host_in::kPurchased;
    using namespace host_product;
    // Each row starts from 5 hints: a pack of 60 gives 65, and a grant of 7 gives 12. Unknown
    // products change nothing. A grant of INT_MAX would overflow an int if simply added, and stops
    // at kMaxHintItem; a grant of -9 stops at 0 and not at -4.
    const std::vector<Case> cases = {
        {kPurchased, kContinue, 5, true},
        {kPurchased, kFiveHints, 10, false},
        {kPurchased, kSixtyHints, 65, false},
        {kPurchased, 3, 5, false},
        {kPurchased, -1, 5, false},
        {kHintGrant, 7, 12, false},
        {kHintGrant, INT_MAX, PlayerInfo::kMaxHintItem, false},
        {kHintGrant, -9, 0, false},
    };
    for (const auto& c : cases) {
        player()->setHintItem(5);
        player()->setContinueAble(false);
        NativeBridge::receiveDataII(c.code, c.a, 0);
        EXPECT_EQ(player()->getHintItem(), c.hints) << c.code << " " << c.a;
        EXPECT_EQ(player()->isContinueAble(), c.continueAble) << c.code << " " << c.a;
    }
}

TEST_F(NativeBridgeTest, TextsReachTheSessionCut) {
    using namespace host_in;
    NativeBridge::receiveDataString(kOpponentName, "Ann");
    EXPECT_STREQ(session()->getEnemyName(), "Ann");
    NativeBridge::receiveDataString(kVersion, "2.3.4");
    EXPECT_STREQ(session()->getVersion(), "2.3.4");
    NativeBridge::receiveDataString(kPrices, "$1|$2|$3");
    EXPECT_STREQ(session()->getInappPrice(0), "$1");
    EXPECT_STREQ(session()->getInappPrice(2), "$3");
    // 80 letters become 49, the 50-byte name field less its terminating zero.
    NativeBridge::receiveDataString(kOpponentName, std::string(80, 'n').c_str());
    EXPECT_EQ(std::string(session()->getEnemyName()), std::string(49, 'n'));
    // A null text clears the name; it neither crashes nor keeps the old one.
    NativeBridge::receiveDataString(kOpponentName, nullptr);
    EXPECT_STREQ(session()->getEnemyName(), "");
}

// A country code becomes part of the flag file's path, so only two letters are taken.
TEST_F(NativeBridgeTest, CountryCodesAreCheckedBeforeUse) {
    struct Case {
        const char* code;
        const char* stored;
    };
    // The length alone does not decide: "\xC3\xA9" is two bytes long but a single accented letter
    // in UTF-8, and "k/" would put a separator into the path. Upper case is accepted and stored in
    // lower case.
    const std::vector<Case> cases = {
        {"kr", "kr"},   {"DE", "de"},   {"", "none"},         {"k", "none"},    {"kor", "none"},
        {"..", "none"}, {"k/", "none"}, {"\xC3\xA9", "none"}, {"null", "none"},
    };
    for (const auto& c : cases) {
        // "xx" is a value no row expects, so a refused code must be seen to write "none"; leaving
        // the old country in place would fail.
        session()->setMyNationalCode("xx");
        session()->setEnemyNationalCode("xx");
        NativeBridge::receiveDataString(host_in::kCountry, c.code);
        NativeBridge::receiveDataString(host_in::kOpponentCountry, c.code);
        EXPECT_STREQ(session()->getMyNationalCode(), c.stored) << c.code;
        EXPECT_STREQ(session()->getEnemyNationalCode(), c.stored) << c.code;
        // The check itself accepts "DE" as it stands; the change to lower case happens when the
        // code is stored.
        EXPECT_EQ(isValidCountryCode(c.code), std::string(c.stored) != "none") << c.code;
    }
}

TEST_F(NativeBridgeTest, LanguageReloadsTheTextTable) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({std::string(MINEGRID_TEST_FIXTURES) + "/"});
    // On the main thread the table is reloaded within the call, so the search paths can go back
    // right after it.
    NativeBridge::receiveDataString(host_in::kLanguage, "fr");
    files->setSearchPaths(saved);
    EXPECT_STREQ(session()->getMyLanguageCode(), "fr");
    EXPECT_EQ(NativeBridge::getStr("ONLY_FR"), std::optional<std::string>("Voil\xC3\xA0"));
    // An unknown key gives no value at all, so the caller can tell it from a text that is empty.
    EXPECT_EQ(NativeBridge::getStr("NO_FILE_DEFINES_THIS"), std::nullopt);
    // Loads English again from the normal paths, since the text table is shared with the tests
    // that follow.
    NativeBridge::receiveDataString(host_in::kLanguage, "en");
}

TEST_F(NativeBridgeTest, CloudDocumentAndAchievementReachTheProgress) {
    // The count has to lie above the stored one, because merging keeps the larger number; a fixed
    // value could be lower than what the save already holds and change nothing.
    const int wins = player()->getNetWinCount() + 1000;
    NativeBridge::receiveDataString(host_in::kCloudDocument,
                                    ("{\"multi_win\": " + std::to_string(wins) + "}").c_str());
    EXPECT_EQ(player()->getNetWinCount(), wins);
    NativeBridge::receiveDataString(host_in::kCloudDocument, "not json");
    EXPECT_EQ(player()->getNetWinCount(), wins);
    NativeBridge::callbackAchievement(host_out::kMasterScore);
    // Nothing is compared after these two calls. They cover a confirmation without a flag of its
    // own and a negative code, and both have to return normally.
    NativeBridge::callbackAchievement(-5);
}

TEST_F(NativeBridgeTest, StartMessage) {
    struct Case {
        // Byte 0 is the mode, byte 1 the map level and byte 2 the bomb count. Bytes 3 to 10 hold
        // the seed, highest byte first, and byte 11 the fair-start rule. The bytes are signed, so
        // -1 in byte 3 stands for 0xff in the top byte of the seed.
        std::vector<int8_t> bytes;
        int mode;
        // The level is held between 1 and 13, so 0 and -128 become 1 while 14 and 127 become 13.
        // The bomb count passes unchanged, even -3.
        int mapLevel;
        int maxBomb;
        // The round's seed and whether its mines follow the fair-start rule.
        std::optional<std::uint64_t> seed = std::nullopt;
        // Just the value 1 in byte 11 turns the rule on; a 2 leaves it off but the seed still
        // counts. Bytes after it, such as the 9 in the longest row, are ignored.
        bool safeStart = false;
    };
    // Rejected messages leave the previous values (mode 7, level 9, bombs 9).
    const std::vector<Case> cases = {
        {{20, 3, 11}, 20, 3, 11},
        {{0, 4, 0, 99, 98}, 0, 4, 0},
        {{0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 0, 4, 0, 0x0102},
        {{0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 1}, 0, 4, 0, 0x0102, true},
        {{0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2}, 0, 4, 0, 0x0102, false},  // a rule it does not know
        {{0, 4, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 9}, 0, 4, 0, 0xff00000000000000, true},
        {{10, 0, 5}, 10, 1, 5},
        {{10, 14, 5}, 10, 13, 5},
        {{10, -128, 5}, 10, 1, 5},
        {{10, 127, -3}, 10, 13, -3},
        {{}, 7, 9, 9},
        {{20, 3}, 7, 9, 9},
    };
    for (const auto& c : cases) {
        session()->setGameMode(7);
        player()->setMapLevel(9);
        player()->setMaxBomb(9);
        // Removes the start that the row before scheduled, so isScheduled below speaks of this
        // message alone.
        scene()->unschedule("startGame");
        NativeBridge::gameStart(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(session()->getGameMode(), c.mode) << c.bytes.size();
        EXPECT_EQ(player()->getMapLevel(), c.mapLevel) << c.bytes.size();
        EXPECT_EQ(player()->getMaxBomb(), c.maxBomb) << c.bytes.size();
        // Three bytes are the least a start message may have. Shorter ones must neither change a
        // value nor schedule a start.
        EXPECT_EQ(scene()->isScheduled("startGame"), c.bytes.size() >= 3) << c.bytes.size();
        // A refused message leaves the seed of an earlier row in the session, so there is nothing
        // in the row to compare it with.
        if (c.bytes.size() >= 3) {
            EXPECT_EQ(session()->getRoundSeed(), c.seed) << c.bytes.size();
            EXPECT_EQ(session()->isRoundSafeStart(), c.safeStart) << c.bytes.size();
        }
    }
    // No frame has run yet, so the start of the last accepted row could still be pending; it is
    // taken off before the null case and before another test steps a frame.
    scene()->unschedule("startGame");
    // The length claims enough bytes, but a null pointer has to be refused before any of them is
    // read.
    NativeBridge::gameStart(nullptr, 3);
    EXPECT_FALSE(scene()->isScheduled("startGame"));
}

TEST_F(NativeBridgeTest, InvitationDuringAnOnlineGameStoresTheNameOnly) {
    session()->setNetwork(true);
    NativeBridge::receiveDataString(host_in::kInvitation, "Inviter");
    EXPECT_STREQ(session()->getEnemyName(), "Inviter");
    // The popup is not opened inside the call but scheduled on the running scene, so a frame has
    // to pass before it can appear.
    EXPECT_TRUE(scene()->isScheduled("showInvitePopup"));
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->stepFrame(kFrame);
    // The scheduled step has run and removed itself. The scene still has no child, so it saw the
    // online game and opened no popup over it.
    EXPECT_FALSE(scene()->isScheduled("showInvitePopup"));
    EXPECT_TRUE(scene()->getChildren().empty());
}

TEST_F(NativeBridgeTest, MapLevelQuery) {
    session()->setGameMode(20);
    // Mode 20 has the fixed level 3, while the other modes tested draw a random one.
    EXPECT_EQ(NativeBridge::getMapLevel(), 3);
    std::set<int> seen;
    for (int mode : {0, 10}) {
        session()->setGameMode(mode);
        // With 600 draws over three levels, a missing level is practically impossible, and a level
        // outside 4 to 6 would show up in the set as well.
        for (int i = 0; i < 300; ++i) seen.insert(NativeBridge::getMapLevel());
    }
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
    // The loop above left the mode at 10; the query reads it from the session.
    EXPECT_EQ(NativeBridge::getMode(), 10);
    EXPECT_EQ(NativeBridge::getNetworkVersion(), 0);
    EXPECT_EQ(NativeBridge::getMaxBomb(), 0);
}

TEST_F(NativeBridgeTest, CallsFromAnotherThreadWaitForTheNextFrame) {
    session()->setEnemyName("Before");
    std::thread host([] {
        NativeBridge::receiveDataString(host_in::kOpponentName, "After");
        NativeBridge::receiveDataII(host_in::kOpponentCounter, 4, 1);
        NativeBridge::receiveData(host_in::kOpponentCleared);
    });
    // The calls return without waiting for a frame. If they did wait, this join would never end,
    // because the main thread steps no frame until later.
    host.join();
    // Nothing has been applied yet: the session belongs to the main thread, and calls from
    // elsewhere wait in the inbox.
    EXPECT_STREQ(session()->getEnemyName(), "Before");
    EXPECT_FALSE(session()->isGameFinish());
    // One frame applies everything that waits, so name, counter and result appear together. The
    // result counts because SetUp put the session online.
    engine::Director::getInstance()->stepFrame(kFrame);
    EXPECT_STREQ(session()->getEnemyName(), "After");
    EXPECT_EQ(session()->getEnemyMineCount(), 4);
    EXPECT_TRUE(session()->isGameFinish());
    EXPECT_FALSE(session()->isWin());
}

// A phone may end a background application without notice: there the progress a host thread
// changes is on disk before its call returns, and the rest waits for the foreground.
TEST_F(NativeBridgeTest, InTheBackgroundProgressIsSavedBeforeTheCallReturns) {
    // Save files of this test's own, which no other test process writes meanwhile.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    const TempDir temp;
    files->setWritablePath(temp.dir());
    const int hints = player()->getHintItem();
    // Merging keeps the larger win count, so the document must exceed the present one to leave a
    // trace on disk.
    const int wins = player()->getNetWinCount() + 100;
    session()->setEnemyName("Before");
    NativeBridge::enterBackground();
    // The wins are captured by value, and the thread touches the game through the bridge alone.
    std::thread host([wins] {
        NativeBridge::receiveDataII(host_in::kHintGrant, 7, 0);
        NativeBridge::receiveDataII(host_in::kPurchased, host_product::kContinue, 0);
        NativeBridge::receiveDataString(host_in::kCloudDocument,
                                        ("{\"multi_win\": " + std::to_string(wins) + "}").c_str());
        NativeBridge::receiveDataString(host_in::kOpponentName, "After");
    });
    host.join();
    // A second manager reads the files anew. Asking the player object would show the values in
    // memory and prove nothing about the disk.
    DataSaveManager disk;
    disk.load();
    EXPECT_EQ(disk.getInt(PlayerInfo::KEY_HINT_ITEM, 0), hints + 7);
    EXPECT_TRUE(disk.getBool(PlayerInfo::KEY_CONTINUE_ABLE, false));
    EXPECT_EQ(disk.getInt(PlayerInfo::KEY_NET_WIN_COUNT, 0), wins);
    // The opponent's name is not progress, so it still waits although the calls around it have
    // been saved.
    EXPECT_STREQ(session()->getEnemyName(), "Before");

    NativeBridge::leaveBackground();
    engine::Director::getInstance()->stepFrame(kFrame);
    EXPECT_STREQ(session()->getEnemyName(), "After");
    // The grant was saved in the background and must not be applied again by this frame: the stock
    // is 7 higher, not 14.
    EXPECT_EQ(player()->getHintItem(), hints + 7);
    // The shared file utilities must stop using the temporary directory before this test's TempDir
    // goes out of scope.
    files->setWritablePath(writable);
}

}  // namespace

namespace {

// Finds the board that is on screen: it hangs below the board frame of the current UI layer. The
// result is null while there is no layer, no frame or no board in it yet, so callers have to check
// it.
GameScene* runningBoard() {
    if (GameScene::_UILayer == nullptr) return nullptr;
    engine::Node* frame = GameScene::_UILayer->getBoardFrame();
    if (frame == nullptr) return nullptr;
    for (engine::Node* child : frame->getChildren()) {
        // The frame holds general nodes and may have other children than the board, so the type is
        // tested at run time.
        if (auto* board = dynamic_cast<GameScene*>(child)) return board;
    }
    return nullptr;
}

TEST_F(NativeBridgeTest, StartMessageOpensTheOnlineBoard) {
    // Starting offline makes the later check meaningful: the start message itself has to switch
    // the session online.
    session()->setNetwork(false);
    // Kept for comparing addresses only. The scene may be destroyed once it is replaced, so it
    // must not be used through this pointer.
    const engine::Scene* before = scene();
    const int8_t start[] = {20, 3, 11};
    NativeBridge::gameStart(start, sizeof start);
    // The start is scheduled and not run inside the call, so a few frames are needed for it to run
    // and for the new scene to take over.
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->stepFrame(kFrame);
    ASSERT_NE(scene(), before);
    EXPECT_TRUE(session()->isNetwork());
    const GameScene* board = runningBoard();
    // ASSERT stops the test here, since the lines below would otherwise go through a null pointer.
    ASSERT_NE(board, nullptr);
    // The 8 by 10 board comes from the message's level 3, and its 11 mines are the third byte.
    EXPECT_EQ(board->getColumns(), 8);
    EXPECT_EQ(board->getRows(), 10);
    EXPECT_EQ(board->getMineCount(), 11);
}

}  // namespace
