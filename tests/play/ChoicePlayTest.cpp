// The choice dialog: the text and buttons of each kind, its host messages as it opens and closes,
// the back key, and the leave and restart questions of the pause menu.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/Popup.h"
#include "game/storage/StringUtil.h"
#include "tests/play/ShellPlayTest.h"

namespace {

using playtest::kDialogNo;
using playtest::kDialogYes;
using playtest::kPauseButton;
using playtest::kPausePopup;
using playtest::kQuitMoreGames;
using playtest::kQuitNo;
using playtest::kQuitYes;
using ::testing::ElementsAre;

// Where the pause menu's leave and restart buttons lie. Taps go by position, so these must follow
// any change of that menu's layout.
constexpr engine::Vec2 kPauseMenuButton{240.f, 405.f};
constexpr engine::Vec2 kPauseRetryButton{240.f, 305.f};

// Adds to the shell fixture a way to show one dialog alone, so that the recorded host messages
// come from that dialog and not from a game around it.
class ChoicePlayTest : public playtest::ShellPlayTest {
  protected:
    // A dialog of the kind over an empty scene, as its openers add it.
    ChoicePopup& openOnEmptyScene(PopupType type) {
        auto scene = std::make_unique<engine::Scene>();
        // Taken before the move, because the scene then belongs to the driver and the local
        // pointer is empty.
        engine::Scene* shown = scene.get();
        driver->runScene(std::move(scene));
        ChoicePopup* dialog = popup::open(*shown, ChoicePopup::create(type), type);
        driver->step();
        // Opening sends messages of its own (42 and 43); clearing them here lets the tests compare
        // the complete list of what follows.
        link.clear();
        return *dialog;
    }
    // The result is dereferenced unchecked, so `key` must be one that the text table has.
    static std::string text(const char* key) { return *StringUtil::Instance()->getText(key); }
};

// Opens the kinds in turn, each over a fresh scene, and compares text, buttons and positions with
// what the kind calls for.
TEST_F(ChoicePlayTest, EachKindShowsItsTextAndTheQuitDialogAlsoTheMoreGamesPicture) {
    struct Case {
        PopupType type;
        const char* key;  // null: no text of its own
    };
    const Case cases[] = {
        {kPopupQuitApplication, "QUIT_APPLICATION"},
        {kPopupQuitGame, "QUIT_GAME"},
        {kPopupRetry, "RETRY"},
        {kPopupInvitedFriend, "INVITED_FRIEND"},
        {kPopupReview, "REVIEW_RECOMMAND"},
        {kPopupPause, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ChoicePopup& shown = openOnEmptyScene(c.type);
        EXPECT_EQ(shown.getLabel()->getString(), c.key ? text(c.key) : ChoicePopup::kNoText);
        // The quit dialog alone has a third button, so its label and its yes and no buttons have
        // positions of their own.
        const bool quit = c.type == kPopupQuitApplication;
        EXPECT_EQ(shown.getMoreGamesButton() != nullptr, quit);
        EXPECT_EQ(shown.getYesButton()->getPosition(), quit ? kQuitYes : kDialogYes);
        EXPECT_EQ(shown.getNoButton()->getPosition(), quit ? kQuitNo : kDialogNo);
        EXPECT_EQ(shown.getLabel()->getPosition(),
                  quit ? engine::Vec2(240, 180) : engine::Vec2(240, 220));
        // Every button lies inside the panel's 460-wide box, clear of its border.
        for (const engine::Sprite* button :
             {shown.getYesButton(), shown.getNoButton(), shown.getMoreGamesButton()}) {
            // The more-games button is null for every kind but the quit dialog.
            if (!button) continue;
            const engine::Rect box = button->getBoundingBox();
            // The panel is centred at 240 and runs from 10 to 470; with 8 kept clear for the
            // border, a button must lie between 18 and 462.
            EXPECT_GE(box.getMinX(), 10.f + 8.f);
            EXPECT_LE(box.getMaxX(), 470.f - 8.f);
        }
    }
}

TEST_F(ChoicePlayTest, NoAndTheBackKeyCloseEveryKindWithItsHostMessages) {
    // Two ways of closing times three kinds: each of the six passes must give the same messages
    // and the same single effect.
    for (bool backKey : {false, true}) {
        for (PopupType type : {kPopupQuitApplication, kPopupQuitGame, kPopupReview}) {
            SCOPED_TRACE(std::to_string(type) + (backKey ? " back key" : " no"));
            openOnEmptyScene(type);
            // Drops the effects played while opening, so the check below sees just the one from
            // closing.
            takeEffects();
            if (backKey) {
                driver->pressBack();
            } else {
                driver->tap(type == kPopupQuitApplication ? kQuitNo : kDialogNo);
            }
            driver->step();
            EXPECT_EQ(dialog(type), nullptr);
            // Closing: 44 and 41; leaving the screen: 44 again.
            EXPECT_THAT(link.numbers(), ElementsAre(44, 41, 44));
            EXPECT_THAT(takeEffects(), ElementsAre(0));
        }
    }
}

TEST_F(ChoicePlayTest, OpeningTellsTheHostAndTouchesBelowAreSwallowed) {
    auto scene = std::make_unique<engine::Scene>();
    engine::Scene* shown = scene.get();
    driver->runScene(std::move(scene));
    link.clear();
    popup::open(*shown, ChoicePopup::create(kPopupRetry), kPopupRetry);
    // Checked before the first step, so both messages must come from the opening call itself.
    EXPECT_THAT(link.numbers(), ElementsAre(42, 43));
    driver->step();
    link.clear();
    // A touch outside the buttons does nothing and the dialog stays.
    driver->tap(240.f, 600.f);
    // The two checks belong together: the dialog must survive the touch, and no button may have
    // answered it, since that would have sent the host something.
    EXPECT_NE(dialog(kPopupRetry), nullptr);
    EXPECT_TRUE(link.numbers().empty());
}

TEST_F(ChoicePlayTest, MoreGamesWithoutThePanelAsksTheHostAndTheDialogStays) {
    openOnEmptyScene(kPopupQuitApplication);
    driver->tap(kQuitMoreGames);
    ASSERT_NE(dialog(kPopupQuitApplication), nullptr);
    // Must hold before the entries are indexed below, hence ASSERT and not EXPECT.
    ASSERT_EQ(link.messages().size(), 2u);
    EXPECT_EQ(link.messages()[0].msg, 28);
    EXPECT_EQ(link.messages()[1].msg, 64);
    EXPECT_THAT(link.messages()[1].texts, ElementsAre("MAINMENU", "SELECT", "END_CALLSHOP"));
}

// On the desktop a dialog answers its keys: N as no (the back key too), Enter and Y as yes.
TEST_F(ChoicePlayTest, TheKeysNEnterAndYAnswerTheDialog) {
    const std::pair<engine::KeyCode, bool> keys[] = {
        {engine::KeyCode::No, false}, {engine::KeyCode::Enter, true}, {engine::KeyCode::Yes, true}};
    for (const auto& [key, yes] : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        // Set again on each pass because accepting an invitation clears it, as the test of the win
        // count shows.
        GameManager::getInstance()->setReadyForStart(true);
        openOnEmptyScene(kPopupInvitedFriend);
        driver->pressKey(key);
        driver->step();
        EXPECT_EQ(dialog(kPopupInvitedFriend), nullptr);
        if (yes) {
            // 17 is the acceptance; the 44, 41, 44 after it is the same closing sequence that
            // declining gives.
            EXPECT_THAT(link.numbers(), ElementsAre(17, 44, 41, 44)) << "accepted";
        } else {
            EXPECT_THAT(link.numbers(), ElementsAre(44, 41, 44)) << "declined";
        }
    }
}

TEST_F(ChoicePlayTest, YesToTheQuitDialogEndsTheApplication) {
    openOnEmptyScene(kPopupQuitApplication);
    driver->tap(kQuitYes);
    // Nothing is stepped after the tap, so the answer itself must end the director.
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(ChoicePlayTest, AcceptingAnInvitationSetsUpTheOnlineGameByTheWinCount) {
    struct Case {
        int wins;
        int mode;
    };
    // The limit lies between the two cases: 49 wins still give the beginner mode, 50 the stage
    // mode. They must stay in rising order, because the count is only ever raised here; with 50
    // first, the case of 49 would run with 50 wins.
    for (const Case c :
         {Case{49, GameManager::kOnlineBeginnerMode}, Case{50, GameManager::kStageMode}}) {
        SCOPED_TRACE(c.wins);
        while (PlayerInfo::getInstance()->getNetWinCount() < c.wins) {
            PlayerInfo::getInstance()->setIncreaseWinCount();
        }
        // The session is a singleton that outlives a pass, so both flags are put back to the state
        // before an answer.
        GameManager::getInstance()->setNetwork(false);
        GameManager::getInstance()->setReadyForStart(true);
        openOnEmptyScene(kPopupInvitedFriend);
        driver->tap(kDialogYes);
        driver->step();
        EXPECT_EQ(dialog(kPopupInvitedFriend), nullptr);
        EXPECT_FALSE(GameManager::getInstance()->isNetwork()) << "set once the match starts";
        EXPECT_FALSE(GameManager::getInstance()->isReadyForStart());
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), c.mode);
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 500);
        EXPECT_THAT(link.numbers(), ElementsAre(17, 44, 41, 44));
    }
}

TEST_F(ChoicePlayTest, TheReviewAnswerOpensTheStorePageOnce) {
    // Starts from false, so the true expected below can only come from the answer.
    PlayerInfo::getInstance()->setReviewPopup(false);
    openOnEmptyScene(kPopupReview);
    driver->tap(kDialogYes);
    ASSERT_FALSE(link.messages().empty());
    EXPECT_EQ(link.messages()[0].msg, 31);
    EXPECT_THAT(link.messages()[0].texts, ElementsAre("com.tellune.dellwick"));
    EXPECT_TRUE(PlayerInfo::getInstance()->isReviewPopup());
    EXPECT_EQ(dialog(kPopupReview), nullptr);
}

TEST_F(ChoicePlayTest, ThePauseMenuAsksBeforeLeavingOrRestartingTheRound) {
    startStage(12);
    waitForPlay();
    // Leaves a mark on the board, so that the restarted one can be told from it by having no such
    // face.
    tapCell(0, 0);
    driver->tap(kPauseButton);
    ASSERT_NE(driver->findByTag(kPausePopup), nullptr);

    // Leave, then think better of it: the back key closes only the question.
    driver->tap(kPauseMenuButton);
    ASSERT_NE(dialog(kPopupQuitGame), nullptr);
    // Two dialogs are stacked here. The back key must reach the upper one alone, which is why the
    // pause menu is looked up again afterwards.
    driver->pressBack();
    driver->step();
    EXPECT_EQ(dialog(kPopupQuitGame), nullptr);
    ASSERT_NE(driver->findByTag(kPausePopup), nullptr);

    // Restart: the same stage starts afresh, untouched.
    GameScene* before = &board();
    driver->tap(kPauseRetryButton);
    ASSERT_NE(dialog(kPopupRetry), nullptr);
    driver->tap(kDialogYes);
    driver->step();
    // Must hold before board() is used below.
    ASSERT_TRUE(inRound());
    EXPECT_NE(&board(), before);
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 12);
    EXPECT_EQ(playtest::countFaces(board(), "block001.png"), 0);

    // Leave for good: host message 45, and the scene changes 0.4 s later.
    waitForPlay();
    driver->tap(kPauseButton);
    driver->tap(kPauseMenuButton);
    // Drops what opening the pause menu and the question sent, leaving the answer's own message to
    // compare.
    link.clear();
    driver->tap(kDialogYes);
    EXPECT_THAT(link.numbers(), ElementsAre(45));
    GameUILayer* round = &hud();
    // 0.3 s is short of the 0.4 s delay, so the old round must still be there; another 0.2 s makes
    // 0.5 s and the scene must have changed.
    driver->stepSeconds(0.3f);
    EXPECT_EQ(GameScene::_UILayer, round);
    driver->stepSeconds(0.2f);
    EXPECT_NE(GameScene::_UILayer, round);
}

TEST_F(ChoicePlayTest, RestartingAnOnlineRoundGivesItUpAndTheBoardEndsItAsLost) {
    GameManager* session = GameManager::getInstance();
    // Makes the round an online one before the scene is created, so the board starts with the
    // network flag already set.
    session->setNetwork(true);
    session->setGameMode(GameManager::kOnlineBeginnerMode);
    PlayerInfo::getInstance()->setMapLevel(3);
    driver->runScene(GameScene::scene());
    waitForPlay();
    driver->tap(kPauseButton);
    driver->tap(kPauseRetryButton);
    link.clear();
    driver->tap(kDialogYes);
    ASSERT_FALSE(link.numbers().empty());
    // Only the first message is fixed: giving up must be told to the host before anything else.
    EXPECT_EQ(link.numbers().front(), 2);
    // The board shows its end after a step, not during the tap.
    driver->step();
    EXPECT_FALSE(session->isWin());
    EXPECT_TRUE(board().isEndShown());
    // The session is shared by the tests of this process; left on, the flag would make later
    // rounds count as online.
    session->setNetwork(false);
}

}  // namespace
