// A service button pressed while signed out asks for the sign-in; once the sign-in succeeds the
// press goes on to what the button does (matchmaking for the online match), and a cancelled or
// failed sign-in leaves it at that. Played on the real main menu and side bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/recording_audio.h"
#include "engine/sprite.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GPlusPopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"
#include "game/storage/StringUtil.h"
#include "host/desktop/online/OnlineService.h"
#include "host/desktop/screens/AchievementsScreen.h"
#include "host/desktop/screens/LeaderboardScreen.h"
#include "host/desktop/screens/NameDialog.h"
#include "host/desktop/services/LocalProfile.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/RecordedSounds.h"

namespace {

constexpr engine::Vec2 kOnline{240, 285};
constexpr engine::Vec2 kLeaderboards{345, 205};
constexpr engine::Vec2 kAchievements{135, 205};
constexpr engine::Vec2 kPlayServices{445, 30};

struct RecordingService : online::OnlineService {
    void send(int msg) override { sent.push_back(msg); }
    void send(int msg, int, int) override { sent.push_back(msg); }
    std::vector<int> sent;
};

class SignInPressTest : public DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        StringUtil::Instance()->loadTxt("en");
        host->setOnlineService(&service);
        // Today's attendance reward is taken, so the menu opens without its popup over it.
        const std::time_t today = std::time(nullptr);
        std::tm local{};
        localtime_r(&today, &local);
        PlayerInfo::getInstance()->setAttendanceDay(MainLayer::attendanceDay(local));
    }
    void TearDown() override {
        GameManager::getInstance()->setNetwork(false);
        GameManager::getInstance()->setGoogleSignIn(false);
        DesktopFixture::TearDown();
    }
    void showMenu() {
        driver->runScene(MainLayer::createScene());
        driver->step();
    }
    GPlusPopup* openSideBar() {
        driver->tap(kPlayServices);
        driver->stepSeconds(GPlusPopup::kSlideSeconds);
        return dynamic_cast<GPlusPopup*>(driver->findByTag(kPopupSideBar));
    }
    NameDialog* dialog() const { return dynamic_cast<NameDialog*>(screenNamed(NameDialog::kName)); }
    void signInAs(const std::string& name) {
        ASSERT_NE(dialog(), nullptr);
        while (!dialog()->text().empty()) dialog()->onErase();
        dialog()->onText(name);
        ASSERT_TRUE(dialog()->pressButton("Sign in"));
    }
    static bool signedIn() { return GameManager::getInstance()->isGoogleSingIn(); }
    // How often the service was asked for a random opponent.
    int quickMatches() const {
        return static_cast<int>(
            std::count(service.sent.begin(), service.sent.end(), host_out::kQuickMatch));
    }

    RecordingService service;
};

TEST_F(SignInPressTest, TheOnlineButtonGoesOnIntoMatchmakingOnceSignedIn) {
    showMenu();
    driver->tap(kOnline);
    EXPECT_EQ(quickMatches(), 0);
    signInAs("Ada");
    driver->step(2);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(quickMatches(), 1);
    // The game set the session up for the match, as for a press made signed in; the round is
    // online only once the match starts.
    EXPECT_FALSE(GameManager::getInstance()->isReadyForStart());
    EXPECT_FALSE(GameManager::getInstance()->isNetwork());
    EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kOnlineBeginnerMode);
    driver->step(10);
    EXPECT_EQ(quickMatches(), 1);
}

TEST_F(SignInPressTest, WithTheNameKnownOnePressSignsInAndFindsAnOpponent) {
    std::string reason;
    ASSERT_TRUE(host->profile().setName("Ada", &reason)) << reason;
    showMenu();
    driver->tap(kOnline);
    driver->step();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(quickMatches(), 1);
}

TEST_F(SignInPressTest, ACancelledOrFailedSignInDoesNothingMore) {
    showMenu();
    driver->tap(kOnline);
    ASSERT_NE(dialog(), nullptr);
    driver->pressBack();
    driver->step(5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(quickMatches(), 0);
    EXPECT_FALSE(GameManager::getInstance()->isNetwork());

    // The profile cannot be saved: a folder stands where its file goes.
    std::filesystem::create_directory(temp.file(LocalProfile::kFileName));
    driver->tap(kOnline);
    signInAs("Ada");
    driver->step(5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(quickMatches(), 0);
    EXPECT_TRUE(told("cannot save the profile"));

    // A later sign-in from elsewhere does not bring the old press back.
    std::filesystem::remove(temp.file(LocalProfile::kFileName));
    Adapter::getInstance()->send(host_out::kSignIn);
    signInAs("Ada");
    driver->step(5);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(quickMatches(), 0);
}

TEST_F(SignInPressTest, EveryServiceButtonGoesOnToItsScreen) {
    struct Case {
        engine::Vec2 at;
        const char* screen;
    };
    const Case cases[] = {{kLeaderboards, LeaderboardScreen::kName},
                          {kAchievements, AchievementsScreen::kName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Adapter::getInstance()->send(host_out::kSignOut);
        showMenu();
        driver->tap(c.at);
        if (dialog() != nullptr) signInAs("Ada");
        driver->step(2);
        EXPECT_TRUE(signedIn());
        EXPECT_NE(screenNamed(c.screen), nullptr);
    }
}

TEST_F(SignInPressTest, TheSideBarsButtonsGoOnAndItsSignInButtonOnlySignsIn) {
    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend& sounds = *audio;
    engine::Audio::getInstance()->setBackend(std::move(audio));
    PlayerInfo::getInstance()->setSound(true);
    showMenu();
    GPlusPopup* bar = openSideBar();
    ASSERT_NE(bar, nullptr);
    takeEffectNumbers(sounds);
    driver->tap(bar->getButton(GPlusPopup::kCodeSignIn)->getPosition());
    signInAs("Ada");
    driver->step(5);
    EXPECT_TRUE(signedIn());
    // The press made again after the sign-in has nothing left to do: one press, one click.
    EXPECT_EQ(takeEffectNumbers(sounds), std::vector<int>{static_cast<int>(SOUND_LIST::BUTTON)});
    engine::Audio::getInstance()->setBackend(nullptr);
    EXPECT_TRUE(host->profile().isSignedIn());
    EXPECT_EQ(bar->getSignButton()->getTag(), GPlusPopup::kCodeSignOut);
    EXPECT_TRUE(service.sent.empty());

    bar->callback_btn(GPlusPopup::kCodeSignOut);
    ASSERT_FALSE(signedIn());
    driver->step();
    driver->tap(bar->getButton(GPlusPopup::kCodeOnline)->getPosition());
    driver->step(2);
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(quickMatches(), 1);
}

}  // namespace
