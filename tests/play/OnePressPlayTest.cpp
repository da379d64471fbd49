// One press, one outcome: on every full screen, with each popup that can be open there, what an
// invitation, the back key and a round ended by the opponent do: which popups close, which host
// messages go out and which screen shows afterwards.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/consent/GDPRPopup.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/hud/AttendancePopup.h"
#include "game/hud/GPlusPopup.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/progress/StageUILayer.h"
#include "game/progress/TimeModeScene.h"
#include "game/shell/ButtonList.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MenuHandOver.h"
#include "game/shell/Popup.h"
#include "game/storage/HelpScene.h"
#include "tests/play/ShellPlayTest.h"

namespace {

using playtest::kHintButton;
using playtest::kPauseButton;
using ::testing::ElementsAreArray;

enum class Screen { Menu, StageList, TimeAttack, Tips, StageRound, OnlineRound };
enum class Event { Invitation, BackKey, RemoteEnd };

// The consent notice opens over the settings without a tag; the rows list it as this.
constexpr int kConsentNotice = 200;
// A stage round with the tutorial at its start.
constexpr int kTutorialStage = 1;
constexpr int kPlainStage = 10;

constexpr engine::Vec2 kMenuOptions{441, 691};
constexpr engine::Vec2 kMenuPlayServices{445, 30};
constexpr engine::Vec2 kMasterClass{240, 162};
constexpr engine::Vec2 kPauseMenuButton{240, 405};
constexpr engine::Vec2 kPauseRetryButton{240, 305};

// The dialog's host messages: 42 and 43 as it opens, 44 and 41 as it closes, 44 as it leaves.
const std::vector<int> kDialog{42, 43, 44, 41, 44};
// The menu shown: its 41 and its analytics.
const std::vector<int> kMenuShown{41, 64};
// Leaving for the menu: 45, then the menu 0.4 s later.
const std::vector<int> kToMenu{45, 41, 64};
// An online round lost: the loss, then the cloud document the result sends.
const std::vector<int> kLost{host_out::kLose, host_out::kRoundPlayed, host_out::kCloudSave};

struct Row {
    const char* name;
    Screen screen;
    int popup;  // 0: none; else the tag of the popup open when the event comes
    Event event;
    std::vector<int> open;  // popups open afterwards, by tag
    std::vector<int> sent;  // host messages the event led to
    Screen shows;
};

const char* nameOf(Screen screen) {
    switch (screen) {
        case Screen::Menu:
            return "menu";
        case Screen::StageList:
            return "stage list";
        case Screen::TimeAttack:
            return "time attack";
        case Screen::Tips:
            return "tips";
        case Screen::StageRound:
            return "stage round";
        case Screen::OnlineRound:
            return "online round";
    }
    return "?";
}

class OnePressPlayTest : public playtest::ShellPlayTest {
  protected:
    void show(Screen screen, int popup) {
        GameManager::getInstance()->setNetwork(false);
        PlayerInfo& player = *PlayerInfo::getInstance();
        player.setHintItem(popup == kPopupHintShop || popup == kPopupSocialLike ? 0 : 5);
        player.setFacebookLikePopup(popup != kPopupSocialLike);
        switch (screen) {
            case Screen::Menu:
                showMenu();
                break;
            case Screen::StageList:
                driver->runScene(StageScene::scene());
                break;
            case Screen::TimeAttack:
                driver->runScene(TimeModeScene::scene());
                break;
            case Screen::Tips:
                driver->runScene(HelpScene::scene());
                break;
            case Screen::StageRound:
                startStage(popup == kPopupHelp ? kTutorialStage : kPlainStage);
                if (popup != kPopupGameStart) waitForPlay();
                break;
            case Screen::OnlineRound: {
                showMenu();
                const std::int8_t start[] = {GameManager::kOnlineBeginnerMode, 3, 10};
                NativeBridge::gameStart(start, sizeof start);
                driver->stepSeconds(NativeBridge::kSceneChangeDelay + 0.05f);
                waitForPlay();
                break;
            }
        }
        driver->step();
        openPopup(screen, popup);
        driver->stepSeconds(0.6f);
        ASSERT_EQ(shownScreen(), screen);
        ASSERT_EQ(openPopups(), popupsOpenedFor(popup));
        link.clear();
        takeEffects();
    }

    void openPopup(Screen screen, int popup) {
        engine::Node& top =
            *engine::Director::getInstance()->getRunningScene()->getChildren().front();
        switch (popup) {
            case kPopupQuitApplication:
                driver->pressBack();
                break;
            case kPopupSettings:
                driver->tap(kMenuOptions);
                break;
            case kConsentNotice:
                driver->tap(kMenuOptions);
                top.getChildByTag(kPopupSettings)->addChild(GDPRPopup::create(), popup::kZOrder);
                break;
            case kPopupSideBar:
                driver->tap(kMenuPlayServices);
                break;
            case kPopupAttendance:
                popup::open(top, AttendancePopup::create(), kPopupAttendance);
                break;
            case kPopupMasterUnlocked:
                driver->tap(kMasterClass);
                break;
            case kPopupPause:
                driver->tap(kPauseButton);
                break;
            case kPopupQuitGame:
            case kPopupRetry:
                driver->tap(kPauseButton);
                driver->tap(popup == kPopupQuitGame ? kPauseMenuButton : kPauseRetryButton);
                break;
            case kPopupGameOver:
                GameManager::getInstance()->setWin(true);
                GameManager::getInstance()->setGameFinish(true);
                driver->stepSeconds(GameScene::kResultDelay + 1.6f);
                break;
            case kPopupHintShop:
            case kPopupSocialLike:
                driver->tap(kHintButton);
                break;
            default:
                break;
        }
        (void)screen;
    }

    // What opening a popup leaves open: the popup, and the one it opens on.
    static std::vector<int> popupsOpenedFor(int popup) {
        switch (popup) {
            case 0:
                return {};
            case kConsentNotice:
                return {kPopupSettings, kConsentNotice};
            case kPopupQuitGame:
            case kPopupRetry:
                return {kPopupPause, popup};
            default:
                return {popup};
        }
    }

    void run(Event event) {
        switch (event) {
            case Event::Invitation:
                NativeBridge::receiveDataString(host_in::kInvitation, "Kim");
                driver->step(2);
                invitationShown = driver->findByTag(kPopupInvitedFriend) != nullptr;
                driver->pressBack();
                driver->stepSeconds(MenuHandOver::kDelay + 0.1f);
                break;
            case Event::BackKey:
                driver->pressBack();
                driver->stepSeconds(MenuHandOver::kDelay + 0.1f);
                break;
            case Event::RemoteEnd:
                NativeBridge::receiveData(host_in::kOpponentCleared);
                driver->stepSeconds(GameScene::kResultDelay + 0.2f);
                break;
        }
    }

    static Screen shownScreen() {
        engine::Node* top =
            engine::Director::getInstance()->getRunningScene()->getChildren().front();
        if (dynamic_cast<MainLayer*>(top)) return Screen::Menu;
        if (dynamic_cast<StageUILayer*>(top)) return Screen::StageList;
        if (dynamic_cast<TimeModeScene*>(top)) return Screen::TimeAttack;
        if (dynamic_cast<HelpScene*>(top)) return Screen::Tips;
        auto* hud = dynamic_cast<GameUILayer*>(top);
        if (hud && hud->getGameScene()->isOnline()) return Screen::OnlineRound;
        return Screen::StageRound;
    }

    // The popups open anywhere on the running scene, by tag, in drawing order.
    static std::vector<int> openPopups() {
        std::vector<int> tags;
        collect(*engine::Director::getInstance()->getRunningScene(), tags);
        return tags;
    }
    static void collect(const engine::Node& node, std::vector<int>& tags) {
        for (const engine::Node* child : node.getChildren()) {
            if (dynamic_cast<const GDPRPopup*>(child)) tags.push_back(kConsentNotice);
            if (child->getTag() >= popup::kFirstTag && child->getTag() <= popup::kLastTag) {
                tags.push_back(child->getTag());
            }
            collect(*child, tags);
        }
    }

    template <class T>
    static T* openPopupNode() {
        return find<T>(*engine::Director::getInstance()->getRunningScene());
    }
    template <class T>
    static T* find(engine::Node& node) {
        for (engine::Node* child : node.getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
            if (T* found = find<T>(*child)) return found;
        }
        return nullptr;
    }

    bool invitationShown = false;
};

TEST_F(OnePressPlayTest, EachEventOnEachScreenAndPopupHasOneOutcome) {
    using S = Screen;
    using E = Event;
    // clang-format off
    const Row rows[] = {
        // An invitation opens over whatever is open; one back key closes the dialog alone.
        {"menu", S::Menu, 0, E::Invitation, {}, kDialog, S::Menu},
        {"quit question", S::Menu, kPopupQuitApplication, E::Invitation, {kPopupQuitApplication}, kDialog, S::Menu},
        {"settings", S::Menu, kPopupSettings, E::Invitation, {kPopupSettings}, kDialog, S::Menu},
        {"consent notice", S::Menu, kConsentNotice, E::Invitation, {kPopupSettings, kConsentNotice}, kDialog, S::Menu},
        {"side bar", S::Menu, kPopupSideBar, E::Invitation, {kPopupSideBar}, kDialog, S::Menu},
        {"attendance", S::Menu, kPopupAttendance, E::Invitation, {kPopupAttendance}, kDialog, S::Menu},
        {"stage list", S::StageList, 0, E::Invitation, {}, kDialog, S::StageList},
        {"time attack", S::TimeAttack, 0, E::Invitation, {}, kDialog, S::TimeAttack},
        {"master notice", S::TimeAttack, kPopupMasterUnlocked, E::Invitation, {kPopupMasterUnlocked}, kDialog, S::TimeAttack},
        {"tips", S::Tips, 0, E::Invitation, {}, kDialog, S::Tips},
        {"round", S::StageRound, 0, E::Invitation, {}, kDialog, S::StageRound},
        {"start banner", S::StageRound, kPopupGameStart, E::Invitation, {kPopupGameStart}, kDialog, S::StageRound},
        {"tutorial", S::StageRound, kPopupHelp, E::Invitation, {kPopupHelp}, kDialog, S::StageRound},
        {"pause", S::StageRound, kPopupPause, E::Invitation, {kPopupPause}, kDialog, S::StageRound},
        {"leave question", S::StageRound, kPopupQuitGame, E::Invitation, {kPopupPause, kPopupQuitGame}, kDialog, S::StageRound},
        {"retry question", S::StageRound, kPopupRetry, E::Invitation, {kPopupPause, kPopupRetry}, kDialog, S::StageRound},
        {"result", S::StageRound, kPopupGameOver, E::Invitation, {kPopupGameOver}, kDialog, S::StageRound},
        {"hint shop", S::StageRound, kPopupHintShop, E::Invitation, {kPopupHintShop}, kDialog, S::StageRound},
        {"like offer", S::StageRound, kPopupSocialLike, E::Invitation, {kPopupSocialLike}, kDialog, S::StageRound},
        // During an online round the invitation is dropped: the key is the round's.
        {"online round", S::OnlineRound, 0, E::Invitation, {kPopupPause}, {}, S::OnlineRound},
        {"online pause", S::OnlineRound, kPopupPause, E::Invitation, {}, {}, S::OnlineRound},

        // The back key reaches the topmost popup, or the screen when none is open.
        {"menu", S::Menu, 0, E::BackKey, {kPopupQuitApplication}, {42, 43}, S::Menu},
        {"quit question", S::Menu, kPopupQuitApplication, E::BackKey, {}, {44, 41, 44}, S::Menu},
        {"settings", S::Menu, kPopupSettings, E::BackKey, {}, {}, S::Menu},
        {"consent notice", S::Menu, kConsentNotice, E::BackKey, {kPopupSettings}, {}, S::Menu},
        {"side bar", S::Menu, kPopupSideBar, E::BackKey, {}, {}, S::Menu},
        {"attendance", S::Menu, kPopupAttendance, E::BackKey, {}, {}, S::Menu},
        {"stage list", S::StageList, 0, E::BackKey, {}, kToMenu, S::Menu},
        {"time attack", S::TimeAttack, 0, E::BackKey, {}, kToMenu, S::Menu},
        {"master notice", S::TimeAttack, kPopupMasterUnlocked, E::BackKey, {}, {}, S::TimeAttack},
        {"tips", S::Tips, 0, E::BackKey, {}, kMenuShown, S::Menu},
        {"round", S::StageRound, 0, E::BackKey, {kPopupPause}, {}, S::StageRound},
        {"start banner", S::StageRound, kPopupGameStart, E::BackKey, {kPopupGameStart}, {}, S::StageRound},
        {"tutorial", S::StageRound, kPopupHelp, E::BackKey, {kPopupHelp}, {}, S::StageRound},
        {"pause", S::StageRound, kPopupPause, E::BackKey, {}, {}, S::StageRound},
        {"leave question", S::StageRound, kPopupQuitGame, E::BackKey, {kPopupPause}, {44, 41, 44}, S::StageRound},
        {"result", S::StageRound, kPopupGameOver, E::BackKey, {}, kToMenu, S::Menu},
        {"hint shop", S::StageRound, kPopupHintShop, E::BackKey, {}, {}, S::StageRound},
        {"like offer", S::StageRound, kPopupSocialLike, E::BackKey, {}, {}, S::StageRound},
        {"online pause", S::OnlineRound, kPopupPause, E::BackKey, {}, {}, S::OnlineRound},

        // An online round the opponent ends takes every popup that covers the round away and
        // shows the result; elsewhere a result from the host is stale and changes nothing.
        {"menu", S::Menu, 0, E::RemoteEnd, {}, {}, S::Menu},
        {"round", S::StageRound, 0, E::RemoteEnd, {}, {}, S::StageRound},
        {"online round", S::OnlineRound, 0, E::RemoteEnd, {kPopupGameOver}, kLost, S::OnlineRound},
        {"online pause", S::OnlineRound, kPopupPause, E::RemoteEnd, {kPopupGameOver}, kLost, S::OnlineRound},
        {"online leave question", S::OnlineRound, kPopupQuitGame, E::RemoteEnd, {kPopupGameOver}, {host_out::kLose, 44, host_out::kRoundPlayed, host_out::kCloudSave}, S::OnlineRound},
        {"online hint shop", S::OnlineRound, kPopupHintShop, E::RemoteEnd, {kPopupGameOver}, kLost, S::OnlineRound},
        {"online like offer", S::OnlineRound, kPopupSocialLike, E::RemoteEnd, {kPopupGameOver}, kLost, S::OnlineRound},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.screen)) + ": " + row.name + " / " +
                     (row.event == E::Invitation ? "invitation"
                      : row.event == E::BackKey  ? "back key"
                                                 : "round ended remotely"));
        show(row.screen, row.popup);
        run(row.event);
        if (row.event == E::Invitation) {
            EXPECT_EQ(invitationShown, row.screen != S::OnlineRound);
        }
        EXPECT_EQ(openPopups(), row.open);
        EXPECT_THAT(link.numbers(), ElementsAreArray(row.sent));
        EXPECT_EQ(shownScreen(), row.shows) << nameOf(shownScreen());
    }
}

// An invitation accepted during a stage round sets up the match to come; the round in play stays
// a stage round, and its clear counts as one.
TEST_F(OnePressPlayTest, AStageClearedAfterAcceptingAnInvitationCountsAsAClear) {
    seedFreshProfile(kPlainStage - 1);
    show(Screen::StageRound, 0);
    NativeBridge::receiveDataString(host_in::kInvitation, "Kim");
    driver->step(2);
    driver->tap(playtest::kDialogYes);
    driver->step();
    ASSERT_EQ(driver->findByTag(kPopupInvitedFriend), nullptr);
    link.clear();
    GameManager::getInstance()->setWin(true);
    GameManager::getInstance()->setGameFinish(true);
    driver->stepSeconds(GameScene::kResultDelay + 0.1f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(PlayerInfo::getInstance()->getClearLevel(), kPlainStage);
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kPlainStage);
    EXPECT_EQ(PlayerInfo::getInstance()->getNetWinCount(), 0);
    EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kOnlineWinShown), 0);
    EXPECT_NE(result()->getButton(GameOverPopup::kButtonNext), nullptr);
}

// Asking for a match (or for invitations) plays no online round yet: an invitation that comes
// meanwhile is offered.
TEST_F(OnePressPlayTest, InvitationsAreOfferedAfterAskingForAMatch) {
    GameManager::getInstance()->setGoogleSignIn(true);
    struct Case {
        const char* name;
        int sideBarCode;  // 0: the menu's online button
    };
    for (const Case c : {Case{"menu online", 0}, Case{"side bar online", GPlusPopup::kCodeOnline},
                         Case{"invite friends", GPlusPopup::kCodeInviteFriends},
                         Case{"invitations", GPlusPopup::kCodeInvitations}}) {
        SCOPED_TRACE(c.name);
        show(Screen::Menu, c.sideBarCode == 0 ? 0 : static_cast<int>(kPopupSideBar));
        if (c.sideBarCode == 0) {
            driver->tap(240, 285);
        } else {
            auto* bar = dynamic_cast<GPlusPopup*>(driver->findByTag(kPopupSideBar));
            ASSERT_NE(bar, nullptr);
            driver->tap(bar->getButton(c.sideBarCode)->getPosition());
        }
        driver->step();
        NativeBridge::receiveDataString(host_in::kInvitation, "Kim");
        driver->step(2);
        EXPECT_NE(driver->findByTag(kPopupInvitedFriend), nullptr);
    }
}

// A withdrawal of consent ends the application even when the host replaces the scene meanwhile.
TEST_F(OnePressPlayTest, AWithdrawnConsentQuitsWhateverTheHostShows) {
    show(Screen::Menu, kConsentNotice);
    auto* notice = dynamic_cast<GDPRPopup*>(openPopupNode<GDPRPopup>());
    ASSERT_NE(notice, nullptr);
    notice->callback_btn(nullptr, TAG_BTN::CLOSE);
    ASSERT_TRUE(notice->isConfirming());
    notice->callback_btn(nullptr, TAG_BTN::AGREE);
    driver->runScene(MainLayer::createScene());
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    driver->stepSeconds(GDPRPopup::kQuitDelay + 0.05f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// Once yes to leaving the round is under way (45 is out), the menu follows: a no, a back key or
// the end of the round taking the dialog away with the pause menu change nothing.
TEST_F(OnePressPlayTest, YesToLeavingAlwaysLeadsToTheMenu) {
    enum class Then { No, BackKey, RoundEnds };
    struct Case {
        const char* name;
        Then then;
    };
    for (const Case c : {Case{"no", Then::No}, Case{"back key", Then::BackKey},
                         Case{"round ends", Then::RoundEnds}}) {
        SCOPED_TRACE(c.name);
        show(Screen::OnlineRound, kPopupQuitGame);
        if (c.then == Then::RoundEnds) {
            // The result comes 1.4 s after the end and takes the pause menu with it.
            NativeBridge::receiveData(host_in::kOpponentCleared);
            driver->stepSeconds(GameScene::kResultDelay - 0.2f);
        }
        link.clear();
        driver->tap(playtest::kDialogYes);
        if (c.then == Then::No) driver->tap(playtest::kDialogNo);
        if (c.then == Then::BackKey) driver->pressBack();
        driver->stepSeconds(MenuHandOver::kDelay + 0.1f);
        EXPECT_EQ(shownScreen(), Screen::Menu);
        const std::vector<int> sent = link.numbers();
        EXPECT_EQ(std::ranges::count(sent, host_out::kToMainMenu), 1);
        EXPECT_EQ(std::ranges::count(sent, host_out::kLeaveMatch), 1);
    }
}

// While the stage list leaves for the menu, a touched stage does not start.
TEST_F(OnePressPlayTest, NoStageStartsOnTheWayToTheMenu) {
    show(Screen::StageList, 0);
    driver->pressBack();
    driver->stepSeconds(0.1f);
    // Stage 1, open on a first start, at its place in the list.
    driver->tap(75, 140);
    driver->stepSeconds(MenuHandOver::kDelay);
    EXPECT_EQ(shownScreen(), Screen::Menu);
    EXPECT_FALSE(inRound());
}

}  // namespace
