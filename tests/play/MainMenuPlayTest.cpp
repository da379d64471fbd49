// The main menu: its labels per language, the alternating social button, the actions of its
// buttons with and without sign-in, the quit dialog and the back key, the achievement sync and
// the attendance day.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/MainLayer.h"
#include "tests/play/ShellPlayTest.h"

namespace {

using playtest::kMenuBack;
using playtest::kQuitNo;
using ::testing::ElementsAre;

// Taps go by position, not by node, so these points have to follow the menu's layout: a button
// moved elsewhere leaves its test tapping the wrong spot.
constexpr engine::Vec2 kOnline{240.f, 285.f};
constexpr engine::Vec2 kLeaderboards{345.f, 205.f};
constexpr engine::Vec2 kAchievements{135.f, 205.f};
constexpr engine::Vec2 kMoreIcon{240.f, 120.f};
constexpr engine::Vec2 kShare{180.f, 30.f};
constexpr engine::Vec2 kSocial{310.f, 30.f};

class MainMenuPlayTest : public playtest::ShellPlayTest {
  protected:
    // The sign-in flag lives in the GameManager singleton, which outlasts a test. It is cleared on
    // both sides of each test so that none starts signed in because of the one before.
    void SetUp() override {
        ShellPlayTest::SetUp();
        GameManager::getInstance()->setGoogleSignIn(false);
    }
    void TearDown() override {
        GameManager::getInstance()->setGoogleSignIn(false);
        ShellPlayTest::TearDown();
    }
    static MainLayer& menu() { return playtest::shownMenu(); }
    // The frame names shown under `root`, depth first.
    static void frames(const engine::Node& root, std::vector<std::string>& out) {
        // `root` itself is not listed. A node that is no sprite adds no name but is still
        // searched, and repeated names are kept, so a count of one shows that a label is drawn
        // exactly once.
        for (const engine::Node* child : root.getChildren()) {
            if (auto* sprite = dynamic_cast<const engine::Sprite*>(child)) {
                out.push_back(sprite->getSpriteFrameName());
            }
            frames(*child, out);
        }
    }
    ChoicePopup* quitDialog() const { return dialog(kPopupQuitApplication); }
};

TEST_F(MainMenuPlayTest, TheLabelsFollowTheLanguageLetter) {
    struct Case {
        const char* language;
        const char* letter;
    };
    // French and the empty string both fall back to the letter "e". The language is set before the
    // menu is built, and each case builds a new menu.
    for (const Case c : {Case{"ko", "k"}, Case{"ja", "j"}, Case{"fr", "e"}, Case{"", "e"}}) {
        SCOPED_TRACE(c.language);
        GameManager::getInstance()->setMyLanguage(c.language);
        showMenu();
        std::vector<std::string> shown;
        frames(menu(), shown);
        const std::string l = c.letter;
        for (const char* name :
             {"main_stage", "main_masters", "main_multi", "main_leader", "main_achieve"}) {
            // For "ja" the first name becomes "text_j/main_stage_j.png": the letter picks both the
            // folder and the suffix.
            const std::string frame = "text_" + l + "/" + name + "_" + l + ".png";
            EXPECT_EQ(std::ranges::count(shown, frame), 1) << frame;
        }
    }
}

TEST_F(MainMenuPlayTest, VisitsAlternateTheSocialPageAndTheVideoChannel) {
    std::vector<int> tags;
    // Two visits show the change and the third shows that it goes back to the first button.
    for (int visit = 0; visit < 3; ++visit) {
        MainLayer& shown = showMenu();
        // The two buttons hang in different places: the social one under the node tagged 0, the
        // video one directly under the layer.
        const bool social = shown.getChildByTag(0)->getChildByTag(MainLayer::kTagSocialPage);
        const bool video = shown.getChildByTag(MainLayer::kTagVideoChannel) != nullptr;
        EXPECT_NE(social, video);
        tags.push_back(social ? MainLayer::kTagSocialPage : MainLayer::kTagVideoChannel);
        // Whichever button is shown sits at this one point, so the same tap serves both kinds of
        // visit.
        driver->tap(kSocial);
    }
    EXPECT_NE(tags[0], tags[1]);
    EXPECT_EQ(tags[0], tags[2]);
    // The last visit's button told the host which page to open.
    const int expected =
        tags[2] == MainLayer::kTagSocialPage ? host_out::kSocialPage : host_out::kVideoChannel;
    // showMenu() leaves the message log empty, so the front entry belongs to the last visit's tap.
    // The assertion keeps front() off an empty list.
    ASSERT_FALSE(link.numbers().empty());
    EXPECT_EQ(link.numbers().front(), expected);
}

TEST_F(MainMenuPlayTest, BuildingTellsTheHostAndStartsTheMenuMusic) {
    // Set to true first, so that reading false afterwards proves that building the menu resets it.
    GameManager::getInstance()->setNetwork(true);
    link.clear();
    // The scene is run directly because showMenu() would drop the messages sent while building,
    // which are what is checked here.
    driver->runScene(MainLayer::createScene());
    EXPECT_FALSE(GameManager::getInstance()->isNetwork());
    ASSERT_GE(link.messages().size(), 2u);
    EXPECT_EQ(link.messages()[0].msg, host_out::kScreenShown);
    EXPECT_EQ(link.messages()[1].msg, host_out::kAnalytics);
    EXPECT_THAT(link.messages()[1].texts,
                ElementsAre("RURARERADADE", "VIEW", "more/moregames.png"));
    EXPECT_EQ(SoundManager::Instance()->getBgmType(), static_cast<int>(BGM_LIST::MAIN_BGM));
}

TEST_F(MainMenuPlayTest, ServiceButtonsAskForSignInUntilSignedIn) {
    struct Case {
        engine::Vec2 at;
        const char* label;
        int message;
    };
    const Case cases[] = {
        {kOnline, "MAIN_MULTIPLAY", host_out::kQuickMatch},
        {kLeaderboards, "MAIN_LEADERBOARDS", host_out::kShowLeaderboards},
        {kAchievements, "MAIN_ACHIEVEMENTS", host_out::kShowAchievements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The round before this one ended signed in, so the flag has to be taken back before the
        // menu is shown again.
        GameManager::getInstance()->setGoogleSignIn(false);
        showMenu();
        driver->tap(c.at);
        // Signed out, the request for sign-in is the only message: neither the analytics entry nor
        // the button's own action goes out.
        EXPECT_THAT(link.numbers(), ElementsAre(host_out::kSignIn));
        EXPECT_THAT(takeEffects(), ElementsAre(playtest::effect(SOUND_LIST::BUTTON)));

        GameManager::getInstance()->setGoogleSignIn(true);
        showMenu();
        driver->tap(c.at);
        // Signed in, the analytics entry comes first and the action second. The size is asserted
        // because both are read by index.
        ASSERT_EQ(link.messages().size(), 2u);
        EXPECT_THAT(link.messages()[0].texts, ElementsAre("MAINMENU", "SELECT", c.label));
        EXPECT_EQ(link.messages()[1].msg, c.message);
    }
    GameManager::getInstance()->setNetwork(false);
}

TEST_F(MainMenuPlayTest, OnlinePlayChoosesTheBeginnersModeBelowFiftyWins) {
    GameManager::getInstance()->setGoogleSignIn(true);
    struct Case {
        int wins;
        int mode;
    };
    // The cases must stay in rising order, since the loop below can only add wins. It stops at 49
    // for the first case and adds one more for the second; with 50 first, the 49 case would run
    // with 50 wins.
    for (const Case c :
         {Case{49, GameManager::kOnlineBeginnerMode}, Case{50, GameManager::kStageMode}}) {
        SCOPED_TRACE(c.wins);
        while (PlayerInfo::getInstance()->getNetWinCount() < c.wins) {
            PlayerInfo::getInstance()->setIncreaseWinCount();
        }
        showMenu();
        // Raised after the menu is built, so that the false read below can only come from the tap.
        GameManager::getInstance()->setReadyForStart(true);
        driver->tap(kOnline);
        // Asking for a match plays no online round yet: the start message sets the flag.
        EXPECT_FALSE(GameManager::getInstance()->isNetwork());
        EXPECT_FALSE(GameManager::getInstance()->isReadyForStart());
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), c.mode);
    }
}

TEST_F(MainMenuPlayTest, PageButtonsSendTheirMessages) {
    showMenu();
    driver->tap(kMoreIcon);
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kMoreGames));
    link.clear();
    // This spot also asks for more games but, unlike the icon, reports to analytics as well, after
    // the request. The share button below reports before it asks.
    driver->tap(50.f, 30.f);
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kMoreGames, host_out::kAnalytics));
    link.clear();
    driver->tap(kShare);
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kAnalytics, host_out::kShare));
}

TEST_F(MainMenuPlayTest, APressDimsTheButtonAndItsLabelAndActsOnlyWhenLiftedOnIt) {
    MainLayer& shown = showMenu();
    auto* back = dynamic_cast<engine::Sprite*>(shown.getChildByTag(0)->getChildByTag(1));
    ASSERT_NE(back, nullptr);
    driver->touchDown(0, kMenuBack);
    EXPECT_EQ(back->getOpacity(), 100);
    // Sliding off restores the opacity at once, while the finger is still down.
    driver->touchMove(0, {200.f, 600.f});
    EXPECT_EQ(back->getOpacity(), 255);
    driver->touchUp(0, {200.f, 600.f});
    driver->step();
    EXPECT_EQ(quitDialog(), nullptr);
    EXPECT_TRUE(takeEffects().empty());
}

TEST_F(MainMenuPlayTest, TheBackKeyOpensTheQuitDialogOnceAndTheDialogHandlesTheNext) {
    showMenu();
    driver->pressBack();
    ASSERT_NE(quitDialog(), nullptr);
    EXPECT_THAT(link.numbers(), ElementsAre(42, 43));
    // The back button under the dialog is covered; the back key closes the dialog alone.
    link.clear();
    // The log was cleared before this tap, so the exact list checked after the dialog closes also
    // shows that the covered button sent nothing.
    driver->tap(kMenuBack);
    EXPECT_NE(quitDialog(), nullptr);
    driver->pressBack();
    driver->step();
    EXPECT_EQ(quitDialog(), nullptr);
    EXPECT_THAT(link.numbers(), ElementsAre(44, 41, 44));

    // With the dialog gone the menu's own back button works again and opens the same question as
    // the back key.
    driver->tap(kMenuBack);
    ASSERT_NE(quitDialog(), nullptr);
    driver->tap(kQuitNo);
    driver->step();
    EXPECT_EQ(quitDialog(), nullptr);
}

TEST_F(MainMenuPlayTest, AchievementsAreSentOncePerSignInSeen) {
    MainLayer& shown = showMenu();
    // Frames pass while signed out to show that the sync waits for the sign-in.
    driver->step(3);
    EXPECT_FALSE(shown.isAchievementSynced());
    GameManager::getInstance()->setGoogleSignIn(true);
    driver->step();
    EXPECT_TRUE(shown.isAchievementSynced());
    // The log is not cleared from here on, so this is a running total: one after the first
    // sign-in, two after the second.
    const auto scoreCount = [this] {
        return std::ranges::count(link.numbers(), host_out::kMasterScore);
    };
    EXPECT_EQ(scoreCount(), 1);
    driver->step(5);
    EXPECT_EQ(scoreCount(), 1);
    // The menu notices the flag as frames run, so the signed-out state needs a step of its own
    // before the next sign-in counts as new.
    GameManager::getInstance()->setGoogleSignIn(false);
    driver->step();
    EXPECT_FALSE(shown.isAchievementSynced());
    GameManager::getInstance()->setGoogleSignIn(true);
    driver->step();
    EXPECT_EQ(scoreCount(), 2);
}

TEST_F(MainMenuPlayTest, TheAttendanceDayCountsThreeHundredSixtyFiveDaysAYear) {
    std::tm lastOfLeapYear{};
    // tm_year counts from 1900 and tm_yday from 0, so this is day 366 of 2024. Its number is 124 *
    // 365 + 365 = 45625, the same as 125 * 365 + 0 for the first day of 2025.
    lastOfLeapYear.tm_year = 124;
    lastOfLeapYear.tm_yday = 365;
    std::tm firstOfNext{};
    firstOfNext.tm_year = 125;
    firstOfNext.tm_yday = 0;
    EXPECT_EQ(MainLayer::attendanceDay(lastOfLeapYear), MainLayer::attendanceDay(firstOfNext));
    EXPECT_EQ(MainLayer::attendanceDay(firstOfNext), 125 * 365);

    // With 45625 stored, the same day is not due and the next, 45626, is.
    PlayerInfo::getInstance()->setAttendanceDay(MainLayer::attendanceDay(firstOfNext));
    EXPECT_FALSE(MainLayer::isAttendanceDue(firstOfNext));
    std::tm nextDay = firstOfNext;
    nextDay.tm_yday = 1;
    EXPECT_TRUE(MainLayer::isAttendanceDue(nextDay));
    // A stored day above today (the clock turned back) is not due either.
    PlayerInfo::getInstance()->setAttendanceDay(MainLayer::attendanceDay(nextDay) + 1);
    // 45627 is stored against 45626 today: attendance is due only when today's number is above the
    // stored one, not merely different.
    EXPECT_FALSE(MainLayer::isAttendanceDue(nextDay));
}

}  // namespace
