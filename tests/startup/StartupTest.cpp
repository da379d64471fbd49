// Start-up: the first scene from language, terms and consent, the identifier check, the splash's
// hand-over, the screen-size and background hooks, and the --play argument.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite_frame.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/GDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/host/RecordingHostLink.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PlayCommand.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/HelpScene.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/TempDir.h"

namespace {

using FirstScene = AppDelegate::FirstScene;

// Simulated time per stepFrame() call, so the tests advance the clock themselves and do not wait
// in real time.
constexpr float kFrame = 1.f / 60.f;
// 36 characters, well past the eleven at which a start replaces the identifier, so a start with
// this value keeps it.
constexpr const char* kStoredUuid = "0F1E2D3C-4B5A-1978-8695-A4B3C2D1E0F9";

// The stored progress a start reads.
struct Progress {
    // Five is the lowest count in the splash test for which the tips are skipped, so a default
    // start goes from the splash to the main menu.
    int tipScreenCount = 5;
    bool useAgree = false;
    int clearLevel = 0;
    std::string uuid = kStoredUuid;
};

// Each test drives real singletons (director, store, player record, managers) against a recording
// host link. State in them survives from one test, and from one start() call, to the next, so the
// fixture points them at its own members and start() resets what the first scene depends on.
class StartupTest : public ::testing::Test {
  protected:
    // The writable path is set before anything else, so that files go to this test's directory.
    // The link and the host are handed over as plain pointers to members of the fixture, which
    // TearDown() has to take back.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(temp.dir());
        engine::Director::getInstance()->purge();
        Adapter::getInstance()->setHostLink(&link);
        GdprManager::setHost(&link.host);
    }
    // The running scene is dropped while the link and the host still exist. The pointers are then
    // cleared, because the singletons outlive the fixture and would otherwise keep addresses of
    // destroyed members.
    void TearDown() override {
        engine::Director::getInstance()->purge();
        Adapter::getInstance()->setHostLink(nullptr);
        GdprManager::setHost(nullptr);
    }

    // A new start of the application on a device with this locale and stored progress; the
    // consent check is still on, as on a first start.
    void start(const std::string& language, const std::string& country, const Progress& stored) {
        // The values go into the store's memory and are not flushed here. A load keeps what is
        // already in memory, so a file left by an earlier start in the same directory cannot
        // override them.
        DataSaveManager* store = DataSaveManager::Instance();
        store->saveInt(PlayerInfo::KEY_TIP_SCREEN_COUNT, stored.tipScreenCount);
        store->saveBool(PlayerInfo::KEY_USE_AGREE, stored.useAgree);
        store->saveInt(PlayerInfo::KEY_CLEAR_LEVEL, stored.clearLevel);
        store->saveString(PlayerInfo::KEY_UUID, stored.uuid);
        engine::Settings* settings = engine::Settings::getInstance();
        // With the check on and no consent given, the need for the consent scene depends on the
        // locale of the host set below.
        settings->setBoolForKey("GDPR_CHECK_ON", true);
        settings->setBoolForKey("GDPR_AGREE", false);
        // Assigned into the existing object, so the address given to GdprManager in SetUp() stays
        // valid while the locale changes.
        link.host = DeviceLink::makeHost(DesktopHost::Locale{language, country});
        // Drops the messages of earlier starts, so numbers() and sent() speak of this start alone.
        link.clear();
        engine::Director::getInstance()->purge();
        // The manager is shared by all starts in the process. It is restarted once the settings
        // and the locale are in place, and before the launch below picks the first scene.
        GdprManager::getInstance()->restartForTest();
        engine::Director::getInstance()->runWithScene(app.applicationDidFinishLaunching());
    }

    // Runs whole frames until the added time reaches the given seconds: 0.15 s is about nine
    // frames. Float rounding can add one frame, so callers leave a margin around the moment they
    // test.
    void stepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            engine::Director::getInstance()->stepFrame(kFrame);
    }

    // The root layer of the running scene, when it is a T.
    template <class T>
    T* shown() const {
        // Looks at the first child only. The result is null when no scene runs, when the scene is
        // empty, or when that child is of another type, so a null check also serves to prove that
        // a screen is absent.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }

    // Searches the messages recorded since the last link.clear(), wherever they stand in the
    // order.
    bool sent(int msg) const {
        for (int number : link.numbers()) {
            if (number == msg) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the directory outlives the link and the
    // application.
    TempDir temp;
    DeviceLink link;
    AppDelegate app;
};

// The whole list of messages is compared, so an extra, missing or reordered query fails as well as
// a wrong one.
TEST_F(StartupTest, StartAsksTheHostInOrderAndLoadsTheAtlas) {
    start("ko", "kr", Progress{});
    EXPECT_EQ(link.numbers(), (std::vector<int>{host_out::kVersionQuery, host_out::kCountryQuery,
                                                host_out::kLanguageQuery, host_out::kPriceQuery}));
    EXPECT_TRUE(GameManager::getInstance()->isKorLan());
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("popup.png"));
    ASSERT_TRUE(app.getView());
    EXPECT_EQ(app.getView()->name, "mine");
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(480, 800));
}

// The pairs separate the two questions. Korean without agreement gives the terms in either
// country; once agreed, "de" leads to consent and "kr" to the splash. English skips the terms, so
// "de" goes straight to consent, and an unknown country counts as one without it.
TEST_F(StartupTest, FirstSceneFollowsLanguageTermsAndConsent) {
    struct Case {
        const char* language;
        const char* country;
        bool agreedToTerms;
        FirstScene expected;
    };
    const Case cases[] = {
        {"ko", "kr", false, FirstScene::Terms},    {"ko", "kr", true, FirstScene::Splash},
        {"ko", "de", false, FirstScene::Terms},    {"ko", "de", true, FirstScene::Consent},
        {"en", "de", false, FirstScene::Consent},  {"en", "us", false, FirstScene::Splash},
        {"en", "none", false, FirstScene::Splash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "_" + c.country +
                     (c.agreedToTerms ? " agreed" : " not agreed"));
        start(c.language, c.country, Progress{.useAgree = c.agreedToTerms});
        EXPECT_EQ(AppDelegate::chooseFirstScene(), c.expected);
        // All three layers are checked in each case, so the test also shows that the two other
        // screens are not up.
        EXPECT_EQ(shown<AgreeScene>() != nullptr, c.expected == FirstScene::Terms);
        EXPECT_EQ(shown<GDPRScene>() != nullptr, c.expected == FirstScene::Consent);
        EXPECT_EQ(shown<IntroScene>() != nullptr, c.expected == FirstScene::Splash);
    }
}

// The limit lies between the second and third case: eleven characters are replaced, twelve are
// kept unchanged.
TEST_F(StartupTest, ShortIdentifierOfElevenCharactersOrFewerIsReplaced) {
    struct Case {
        const char* stored;
        bool replaced;
    };
    const Case cases[] = {
        {"", true}, {"ABCDEFGHIJK", true}, {"ABCDEFGHIJKL", false}, {kStoredUuid, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The record caches the short form of the identifier it last had, and loading does not
        // drop it; creating one does, so each start here reads the stored identifier afresh.
        PlayerInfo::getInstance()->createUUID();
        start("en", "us", Progress{.uuid = c.stored});
        const std::string& id = PlayerInfo::getInstance()->getFullUUID();
        if (c.replaced) {
            // The usual text form of a UUID: 32 hexadecimal digits and four hyphens.
            EXPECT_EQ(id.size(), 36u);
            EXPECT_NE(id, c.stored);
        } else {
            EXPECT_EQ(id, c.stored);
        }
    }
}

// The tips depend on the count alone. A count of 4 shows them even with level 7 cleared, and a
// count of 9 skips them even with nothing cleared.
TEST_F(StartupTest, SplashHandsOverAfterTwoSeconds) {
    struct Case {
        int tipScreenCount;
        int clearLevel;
        bool tips;
    };
    const Case cases[] = {
        {0, 0, true}, {4, 7, true}, {5, 7, false}, {9, 0, false}, {6, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tips shown " + std::to_string(c.tipScreenCount) + ", cleared " +
                     std::to_string(c.clearLevel));
        start("en", "us", Progress{.tipScreenCount = c.tipScreenCount, .clearLevel = c.clearLevel});
        // Stops short of the two seconds; the next step brings the total to about 2.05 s, so the
        // hand-over has to fall between the two checks.
        stepSeconds(1.9f);
        EXPECT_NE(shown<IntroScene>(), nullptr);
        EXPECT_FALSE(sent(host_out::kSplashDone));

        stepSeconds(0.15f);  // just past 2.0 s
        EXPECT_TRUE(sent(host_out::kSplashDone));
        if (c.tips) {
            HelpScene* tips = shown<HelpScene>();
            ASSERT_NE(tips, nullptr);
            // Its start button leads on as the splash would have from the sixth start.
            tips->callback_btn(HelpScene::kTagStart);
            // The scene change needs a frame to take effect before the root layer is looked up
            // again.
            engine::Director::getInstance()->stepFrame(kFrame);
        }
        ASSERT_NE(shown<MainLayer>(), nullptr);
        EXPECT_FALSE(GameManager::getInstance()->isNetwork());
    }
}

TEST_F(StartupTest, ScreenSizeChangeReappliesTheDesignResolution) {
    engine::Director* director = engine::Director::getInstance();
    // A marker that differs from the 480 by 800 design size. If it is still there after the call,
    // the handler left the resolution alone.
    const engine::Size unchanged(100, 100);

    director->setDesignResolutionSize(unchanged);
    app.applicationScreenSizeChanged(1080, 1920);
    EXPECT_EQ(director->getVisibleSize(), unchanged) << "before the view exists";

    start("en", "us", Progress{});
    // Makes 720 by 1280 the current size, so that the case with the same numbers tests a change to
    // an equal size.
    director->setFrameSize({720, 1280});
    struct Case {
        int width;
        int height;
        bool applied;
    };
    // The order matters, because an applied size becomes the current one for the next case. Zero,
    // negative and equal sizes come first and leave 720 by 1280 in place.
    const Case cases[] = {{0, 1280, false},   {720, -1, false},   {-5, -5, false},
                          {720, 1280, false}, {1080, 1920, true}, {1280, 720, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const engine::Size before = director->getFrameSize();
        // Set again for each case, since an applied one leaves 480 by 800 behind and would hide
        // whether the next call did anything.
        director->setDesignResolutionSize(unchanged);
        app.applicationScreenSizeChanged(c.width, c.height);
        if (c.applied) {
            EXPECT_EQ(director->getFrameSize(), engine::Size(c.width, c.height));
            EXPECT_EQ(director->getVisibleSize(), engine::Size(480, 800));
        } else {
            EXPECT_EQ(director->getFrameSize(), before);
            EXPECT_EQ(director->getVisibleSize(), unchanged);
        }
    }
}

TEST_F(StartupTest, BackgroundStopsTheFrameLoopUntilForeground) {
    start("en", "us", Progress{});
    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

// A grant before the progress is loaded used to save a default record over the stored one.
TEST_F(StartupTest, HostCallsBeforeStartUpWaitForTheLoadedProgress) {
    // From here the bridge queues host calls until a start has loaded the progress. The calls
    // below come from a second thread and from this one, and both kinds have to wait.
    NativeBridge::holdUntilLoaded();
    DataSaveManager* store = DataSaveManager::Instance();
    store->saveInt(PlayerInfo::KEY_HINT_ITEM, 12);
    store->saveBool(PlayerInfo::KEY_ACHIEVEMENT_FIRST + 1, false);
    std::thread host([] {
        NativeBridge::receiveDataII(host_in::kHintGrant, 3, 0);
        NativeBridge::callbackAchievement(host_out::kFirstAchievement + 1);
        NativeBridge::receiveDataString(host_in::kCloudDocument, R"({"normal_clear_level": 40})");
    });
    // Joined before the next call, so the calls arrive in a known order and none is still under
    // way when the store is checked.
    host.join();
    NativeBridge::receiveDataII(host_in::kPurchased, host_product::kFiveHints, 0);
    EXPECT_EQ(NativeBridge::getMode(), GameManager::kStageMode);
    // The default of -1 tells a missing key from the stored 12.
    EXPECT_EQ(store->getInt(PlayerInfo::KEY_HINT_ITEM, -1), 12);
    EXPECT_FALSE(store->getBool(PlayerInfo::KEY_ACHIEVEMENT_FIRST + 1, false));

    start("en", "us", Progress{.clearLevel = 37});
    PlayerInfo* player = PlayerInfo::getInstance();
    // start() does not write the hint key, so the stored 12 is loaded first; the grant of 3 and
    // the purchase of 5 then make 20. The cloud document's 40 likewise wins over the stored level
    // of 37.
    EXPECT_EQ(player->getHintItem(), 20);
    EXPECT_EQ(player->getClearLevel(), 40);
    EXPECT_EQ(store->getInt(PlayerInfo::KEY_HINT_ITEM, -1), 20);
    EXPECT_EQ(store->getInt(PlayerInfo::KEY_CLEAR_LEVEL, -1), 40);
    EXPECT_TRUE(store->getBool(PlayerInfo::KEY_ACHIEVEMENT_FIRST + 1, false));
}

TEST_F(StartupTest, BackgroundAppliesWaitingCallsAndSavesTheProgress) {
    start("en", "us", Progress{.clearLevel = 3});
    const int hints = PlayerInfo::getInstance()->getHintItem();
    std::thread host([] {
        NativeBridge::receiveDataII(host_in::kHintGrant, 4, 0);
        NativeBridge::receiveDataString(host_in::kCloudDocument, R"({"normal_clear_level": 9})");
    });
    host.join();
    // The calls have been received but not applied: the host thread leaves the record alone until
    // the application's side takes them up.
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), hints);

    app.applicationDidEnterBackground();
    // A second store reads the files back, which shows that the progress reached the disk and not
    // just the memory of the shared store.
    DataSaveManager saved(temp.dir());
    saved.load();
    EXPECT_EQ(saved.getInt(PlayerInfo::KEY_HINT_ITEM, -1), hints + 4);
    EXPECT_EQ(saved.getInt(PlayerInfo::KEY_CLEAR_LEVEL, -1), 9);
    // The director is shared with later tests, so its frame loop is set going again.
    app.applicationWillEnterForeground();
}

TEST_F(StartupTest, PlayArgumentNamesAStageOrATimeAttackClass) {
    struct Valid {
        const char* argument;
        int mode;
        int level;
    };
    // Stages run from 1 to 1000 in mode 0. The class names map to levels 10 to 13 in mode 10, from
    // "c" up to "master".
    const Valid valid[] = {
        {"stage:1", 0, 1},  {"stage:4", 0, 4},  {"stage:1000", 0, 1000}, {"time:c", 10, 10},
        {"time:b", 10, 11}, {"time:a", 10, 12}, {"time:master", 10, 13},
    };
    for (const Valid& v : valid) {
        SCOPED_TRACE(v.argument);
        std::string error;
        const auto command = PlayCommand::parse(v.argument, &error);
        ASSERT_TRUE(command) << error;
        EXPECT_EQ(command->getGameMode(), v.mode);
        EXPECT_EQ(command->getLevel(), v.level);
    }
    // Covers numbers just outside the range, signs, spaces, trailing letters, wrong case, missing
    // parts and a number too large for 32 bits.
    const char* invalid[] = {"stage:0",  "stage:1001",       "stage:",   "stage:-3",
                             "stage:+3", "stage:4x",         "stage: 4", "time:d",
                             "time:",    "time:MASTER",      "level:4",  "",
                             "stage4",   "stage:99999999999"};
    for (const char* argument : invalid) {
        SCOPED_TRACE(argument);
        std::string error;
        EXPECT_FALSE(PlayCommand::parse(argument, &error));
        EXPECT_NE(error.find("--play"), std::string::npos);
    }
}

TEST_F(StartupTest, PlayCommandOpensItsRoundOffline) {
    for (const char* argument : {"stage:4", "time:master"}) {
        SCOPED_TRACE(argument);
        // Online state is put in place first, so the checks below pass only if the command itself
        // switches to an offline round.
        GameManager::getInstance()->setNetwork(true);
        GameManager::getInstance()->setGameMode(20);
        const auto command = PlayCommand::parse(argument, nullptr);
        ASSERT_TRUE(command);
        // No start() runs here: the command builds its round without the application's launch.
        engine::Director::getInstance()->runWithScene(command->createScene());
        EXPECT_NE(shown<GameUILayer>(), nullptr);
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), command->getGameMode());
        EXPECT_FALSE(GameManager::getInstance()->isNetwork());
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), command->getLevel());
        engine::Director::getInstance()->purge();
    }
}

}  // namespace
