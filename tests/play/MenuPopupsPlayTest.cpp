// The popups of the main menu: the settings, the daily attendance reward, the side bar of the
// game services, and an invitation that arrives while the menu is shown.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/consent/GDPRPopup.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/hud/AttendancePopup.h"
#include "game/hud/GPlusPopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"
#include "game/shell/SettingPopup.h"
#include "tests/play/ShellPlayTest.h"

namespace {

using playtest::effect;
using playtest::kDialogNo;
using playtest::kDialogYes;
using Message = RecordingHostLink::Message;
using Kind = engine::RecordingAudioBackend::Call::Kind;

// Drives the main menu through simulated taps, back-key presses and timed steps, then checks the
// popups found by tag, the messages recorded on the host link and the sound effects played. The
// tests set the stored state first and show the menu afterwards, because the menu and its popups
// are judged by how they come up in that state. Recorded messages and effects pile up until they
// are cleared or taken, so a test empties them just before the action whose results it compares.
// Player, game and consent state live in singletons shared by the tests, which is why the fixture
// resets part of it at the end.
constexpr engine::Vec2 kOptions{441, 691};
constexpr engine::Vec2 kPlayServices{445, 30};
constexpr engine::Vec2 kSound{240, 543};
// One point with two meanings: the consent button lies here when consent applies, and the sound
// switch lies here when it does not.
constexpr engine::Vec2 kConsentRow{240, 450};
constexpr engine::Vec2 kIdentifier{240, 175};
constexpr engine::Vec2 kGet{240, 125};
constexpr engine::Vec2 kDarkArea{60, 400};
// The x at which the side bar rests once it has slid in; sliding out moves it to larger values.
constexpr float kBarX = 310;

// Takes the expected day number from the function in MainLayer and from local time, so the tests
// need no numbering of their own and can step a day back or ahead with plain arithmetic.
int today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return MainLayer::attendanceDay(local);
}

class MenuPopupsPlayTest : public playtest::ShellPlayTest {
  protected:
    // The singletons outlive a test, and a failed ASSERT leaves the test body early, so the reset
    // belongs here. Without it the settings test would leave consent applying, and the invitation
    // test would leave the network flag on, which keeps invitations from being offered.
    void TearDown() override {
        GameManager::getInstance()->setGoogleSignIn(false);
        GameManager::getInstance()->setNetwork(false);
        GdprManager::getInstance()->consentApplies = false;
        ShellPlayTest::TearDown();
    }
    static MainLayer& menu() { return playtest::shownMenu(); }
    // Gives null both when the tag is absent and when the node is of another type. To check that
    // nothing with the tag is open, ask for engine::Node, which fits whatever popup carries it.
    template <class T>
    static T* popup(int tag) {
        return dynamic_cast<T*>(menu().getChildByTag(tag));
    }
    // Messages are compared whole, so the category and action must match too; the side bar entries
    // differ in the label alone.
    static Message analytics(const char* label) {
        return Message{host_out::kAnalytics, 0, 0, {"SIDEBAR", "SELECT", label}, false};
    }
    static Message plain(int msg) { return Message{msg, 0, 0, {}, false}; }
};

TEST_F(MenuPopupsPlayTest, TheSettingsSwitchTheSoundAndOfferTheConsentNoticeOnlyWhereItApplies) {
    // The order matters: the last pass leaves consent applying, and the taps on kSound after the
    // loop rely on that layout.
    for (const bool applies : {false, true}) {
        SCOPED_TRACE(applies ? "consent applies" : "no consent");
        GdprManager::getInstance()->consentApplies = applies;
        showMenu();
        driver->tap(kOptions);
        auto* settings = popup<SettingPopup>(kPopupSettings);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->getButton(SettingPopup::kTagConsent) != nullptr, applies);
        // Drops the click of the options button, so the count below covers the tap on the row
        // alone.
        takeEffects();
        driver->tap(kConsentRow);
        // The notice is a child of the settings popup and is looked up by type, not by tag.
        bool noticeOpen = false;
        for (engine::Node* child : settings->getChildren()) {
            noticeOpen = noticeOpen || dynamic_cast<GDPRPopup*>(child);
        }
        EXPECT_EQ(noticeOpen, applies);
        // One effect is due in both passes, since the tap hits a control either way: the consent
        // button, or the sound switch that has moved into its row.
        EXPECT_EQ(takeEffects().size(), 1u);
        // Without the consent button the panel closes up over its row, so no row is left empty:
        // the sound switch sits there.
        const engine::Sprite* sound = settings->getButton(SettingPopup::kTagSound);
        EXPECT_EQ(sound->getBoundingBox().containsPoint(kConsentRow), !applies);
        shot(applies ? "settings_consent" : "settings_no_consent");
        menu().removeChildByTag(kPopupSettings);
        // In the pass without consent the tap on the row landed on the sound switch, so the
        // setting is put back before the next pass.
        PlayerInfo::getInstance()->setSound(true);
    }

    // Set before the popup opens, so the first frame name checked shows that the switch reads the
    // stored setting and not a fixed default.
    PlayerInfo::getInstance()->setSound(false);
    showMenu();
    driver->tap(kOptions);
    auto* settings = popup<SettingPopup>(kPopupSettings);
    engine::Sprite* sound = settings->getButton(SettingPopup::kTagSound);
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundoff.png");
    driver->tap(kSound);
    EXPECT_TRUE(PlayerInfo::getInstance()->isSound());
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundon.png");
    EXPECT_TRUE(recorded(Kind::PlayMusic));
    driver->tap(kSound);
    EXPECT_FALSE(PlayerInfo::getInstance()->isSound());
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundoff.png");
    EXPECT_TRUE(recorded(Kind::StopAllEffects));
    PlayerInfo::getInstance()->setSound(true);

    // The identifier line sends the identifier the label shows; the back key closes with one
    // click.
    link.clear();
    driver->tap(kIdentifier);
    // "UUID: " is six characters long, so substr(6) leaves the bare identifier: "UUID: abc" gives
    // "abc". The check of the full text below ties that remainder to the stored identifier.
    const std::string shownText = settings->getIdentifierLabel()->getString();
    EXPECT_EQ(
        link.messages(),
        (std::vector<Message>{Message{host_out::kShortId, 0, 0, {shownText.substr(6)}, false}}));
    EXPECT_EQ(shownText, std::string("UUID: ") + PlayerInfo::getInstance()->getUUID());
    takeEffects();
    driver->pressBack();
    driver->step();
    EXPECT_EQ(popup<SettingPopup>(kPopupSettings), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
    // The settings popup has to use up the back key; if the key also reached the menu, the quit
    // dialog would be open here.
    EXPECT_EQ(popup<engine::Node>(kPopupQuitApplication), nullptr);
}

TEST_F(MenuPopupsPlayTest, TheAttendanceRewardComesOncePerDayNumber) {
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setAttendanceDay(today() - 1);
    const int hints = player->getHintItem();
    showMenu();
    ASSERT_NE(popup<engine::Node>(kPopupAttendance), nullptr);
    // The hint is credited as the popup appears, before a button is touched: with 5 hints stored
    // the count is 6 here, and it must still be 6 after closing and after showing the menu again.
    EXPECT_EQ(player->getHintItem(), hints + 1);
    EXPECT_EQ(player->getAttendanceDay(), today());
    // Left with the back key, the reward stays and the menu opens no quit dialog.
    driver->pressBack();
    driver->step();
    EXPECT_EQ(popup<engine::Node>(kPopupAttendance), nullptr);
    EXPECT_EQ(popup<engine::Node>(kPopupQuitApplication), nullptr);
    EXPECT_EQ(player->getHintItem(), hints + 1);

    showMenu();
    EXPECT_EQ(popup<engine::Node>(kPopupAttendance), nullptr);
    EXPECT_EQ(player->getHintItem(), hints + 1);

    // A stored day above today (the clock turned back) shows nothing and stays.
    player->setAttendanceDay(today() + 1);
    showMenu();
    EXPECT_EQ(popup<engine::Node>(kPopupAttendance), nullptr);
    EXPECT_EQ(player->getAttendanceDay(), today() + 1);

    // The get button closes it.
    player->setAttendanceDay(-1);
    showMenu();
    ASSERT_NE(popup<engine::Node>(kPopupAttendance), nullptr);
    driver->tap(kGet);
    driver->step();
    EXPECT_EQ(popup<engine::Node>(kPopupAttendance), nullptr);
}

// The glow behind the reward turns once in 5 s, in about 29 steps a second, and leaves the
// frames between its steps alone, so the loop can sleep there.
TEST_F(MenuPopupsPlayTest, TheAttendanceGlowTurnsOnceEveryFiveSecondsInSteps) {
    PlayerInfo::getInstance()->setAttendanceDay(today() - 1);
    showMenu();
    auto* attendance = popup<AttendancePopup>(kPopupAttendance);
    ASSERT_NE(attendance, nullptr);
    engine::Sprite* glow = attendance->getGlow();
    ASSERT_NE(glow, nullptr);
    engine::Director* director = engine::Director::getInstance();
    const float start = attendance->getGlowTurn();
    int changes = 0;
    float seen = start;
    // Sixty ticks make one second, in which a turn of 5 s covers 360 / 5 = 72 degrees.
    for (int tick = 0; tick < 60; ++tick) {
        // Cleared on every tick, so a redraw request seen below comes from this step and not from
        // an earlier one.
        director->clearRedraw();
        driver->step();
        if (attendance->getGlowTurn() == seen) continue;
        ++changes;
        seen = attendance->getGlowTurn();
        EXPECT_TRUE(director->needsRedraw());
    }
    // At 28.8 steps a second a step is 72 / 28.8 = 2.5 degrees. The tolerance admits 28 or 29
    // changes, and the angle checks allow one step of error.
    EXPECT_NEAR(changes, 28.8, 1.0);
    // Adding 360 before fmod keeps the difference positive when the angle wraps: from 350 to 62
    // gives 62 - 350 + 360 = 72.
    EXPECT_NEAR(std::fmod(seen - start + 360.f, 360.f), 72.f, 2.5f) << "a fifth of a turn a second";
    EXPECT_GT(director->secondsUntilNextWork(), 0) << "nothing needs the frame between steps";
    // Together with the second already stepped through this makes the full 5 s.
    driver->stepSeconds(4.f);
    EXPECT_NEAR(std::fmod(attendance->getGlowTurn() - start + 360.f, 360.f), 0.f, 2.5f)
        << "a whole turn in 5 s";
}

TEST_F(MenuPopupsPlayTest, TheSideBarAsksForSignInUntilSignedInAndFollowsTheSignInState) {
    // Only recorded: the desktop host would answer a sign-in with a dialog of its own.
    RecordingHostLink sent;
    Adapter::getInstance()->setHostLink(&sent);
    showMenu();
    driver->tap(kPlayServices);
    auto* bar = popup<GPlusPopup>(kPopupSideBar);
    ASSERT_NE(bar, nullptr);
    driver->stepSeconds(GPlusPopup::kSlideSeconds);
    EXPECT_FLOAT_EQ(bar->getBar()->getPosition().x, kBarX);
    // Looks the button up on each call, because the sign button changes its code with the sign-in
    // state.
    const auto at = [&](int code) { return bar->getButton(code)->getPosition(); };

    // Signed out, every service button asks for sign-in and nothing else.
    for (const int code :
         {GPlusPopup::kCodeOnline, GPlusPopup::kCodeAchievements, GPlusPopup::kCodeLeaderboards,
          GPlusPopup::kCodeInviteFriends, GPlusPopup::kCodeInvitations, GPlusPopup::kCodeSignIn}) {
        SCOPED_TRACE(code);
        sent.clear();
        driver->tap(at(code));
        EXPECT_EQ(sent.messages(), std::vector<Message>{plain(host_out::kSignIn)});
    }
    EXPECT_FALSE(GameManager::getInstance()->isNetwork());

    // The state changes while the bar is open, and one step is enough for the bar to swap its sign
    // button.
    GameManager::getInstance()->setGoogleSignIn(true);
    driver->step();
    ASSERT_EQ(bar->getSignButton()->getTag(), GPlusPopup::kCodeSignOut);
    EXPECT_EQ(bar->getSignButton()->getSpriteFrameName(), "slide_signout.png");
    struct Case {
        int code;
        std::vector<Message> sent;
        bool online;
    };
    const Case cases[] = {
        {GPlusPopup::kCodeOnline,
         {analytics("SIDE_MULTIPLAY"), plain(host_out::kQuickMatch)},
         true},
        {GPlusPopup::kCodeAchievements,
         {analytics("SIDE_ACHIEVEMENTS"), plain(host_out::kShowAchievements)},
         false},
        {GPlusPopup::kCodeLeaderboards,
         {analytics("SIDE_LEADERBOARDS"), plain(host_out::kShowLeaderboards)},
         false},
        {GPlusPopup::kCodeInviteFriends,
         {analytics("INVITEFRIEND"), plain(host_out::kInviteFriends)},
         true},
        {GPlusPopup::kCodeInvitations,
         {analytics("INVITATION"), plain(host_out::kShowInvitations)},
         true},
        {GPlusPopup::kCodeSignOut, {plain(host_out::kSignOut)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Raised before every tap, so a false afterwards proves that this tap cleared it, and a
        // true proves that the tap left it alone.
        GameManager::getInstance()->setReadyForStart(true);
        sent.clear();
        takeEffects();
        driver->tap(at(c.code));
        EXPECT_EQ(sent.messages(), c.sent);
        EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
        // The session is prepared for the match; no online round is played until it starts.
        EXPECT_FALSE(GameManager::getInstance()->isNetwork());
        EXPECT_EQ(GameManager::getInstance()->isReadyForStart(), !c.online);
        if (c.online) {
            EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kOnlineBeginnerMode);
        }
    }
    // The buttons do not close the bar.
    EXPECT_NE(popup<GPlusPopup>(kPopupSideBar), nullptr);

    // The recording link answers nothing, so the test sets the signed-out state itself.
    GameManager::getInstance()->setGoogleSignIn(false);
    driver->step();
    EXPECT_EQ(bar->getSignButton()->getTag(), GPlusPopup::kCodeSignIn);
    EXPECT_EQ(bar->getSignButton()->getSpriteFrameName(), "slide_signin.png");

    // The bar between two buttons does nothing, not even a click.
    const engine::Vec2 gap{
        kBarX, (at(GPlusPopup::kCodeSignIn).y + at(GPlusPopup::kCodeInvitations).y) / 2};
    for (const int code : {GPlusPopup::kCodeInvitations, GPlusPopup::kCodeSignIn}) {
        ASSERT_FALSE(bar->getButton(code)->getBoundingBox().containsPoint(gap));
    }
    sent.clear();
    takeEffects();
    driver->tap(gap);
    EXPECT_TRUE(sent.messages().empty());
    EXPECT_TRUE(takeEffects().empty());

    // The dark area slides it out and closes it once out of sight.
    driver->tap(kDarkArea);
    driver->stepSeconds(GPlusPopup::kSlideSeconds / 2);
    EXPECT_GT(bar->getBar()->getPosition().x, kBarX);
    EXPECT_NE(popup<GPlusPopup>(kPopupSideBar), nullptr);
    // The extra 0.05 s carries the time past the end of the slide, after which the popup is gone.
    driver->stepSeconds(GPlusPopup::kSlideSeconds / 2 + 0.05f);
    EXPECT_EQ(popup<GPlusPopup>(kPopupSideBar), nullptr);
}

TEST_F(MenuPopupsPlayTest, AnInvitationIsOfferedOverTheMenuAndAcceptedOrDeclined) {
    struct Case {
        const char* name;
        engine::Vec2 tap;  // (0, 0): the back key
        bool accepts;
    };
    for (const Case c : {Case{"no", kDialogNo, false}, Case{"back key", {0, 0}, false},
                         Case{"yes", kDialogYes, true}}) {
        SCOPED_TRACE(c.name);
        // Invitations are dropped while this flag is set, so each pass starts with it off.
        GameManager::getInstance()->setNetwork(false);
        showMenu();
        NativeBridge::receiveDataString(host_in::kInvitation, "Kim");
        driver->step(2);
        ASSERT_NE(driver->findByTag(kPopupInvitedFriend), nullptr);
        EXPECT_STREQ(GameManager::getInstance()->getEnemyName(), "Kim");
        link.clear();
        if (c.accepts || c.tap.x > 0) {
            driver->tap(c.tap);
        } else {
            driver->pressBack();
        }
        driver->step();
        EXPECT_EQ(driver->findByTag(kPopupInvitedFriend), nullptr);
        // The menu under the dialog does not take the back key for itself.
        EXPECT_EQ(driver->findByTag(kPopupQuitApplication), nullptr);
        const std::vector<int> numbers = link.numbers();
        // Declining may send other messages, so only the first number is compared. The empty check
        // must come first, as front() on an empty vector is undefined.
        EXPECT_EQ(!numbers.empty() && numbers.front() == host_out::kAcceptInvitation, c.accepts);
        EXPECT_FALSE(GameManager::getInstance()->isNetwork()) << "set once the match starts";
        if (c.accepts) {
            EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 500);
        }
    }

    // While an online round is played, the invitation is not offered.
    showMenu();
    // The flag alone stands for the online round here; no match is started. It is raised after the
    // menu is shown and lowered again in TearDown.
    GameManager::getInstance()->setNetwork(true);
    NativeBridge::receiveDataString(host_in::kInvitation, "Lee");
    driver->step(2);
    EXPECT_EQ(driver->findByTag(kPopupInvitedFriend), nullptr);
}

}  // namespace
