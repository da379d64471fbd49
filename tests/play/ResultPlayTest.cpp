// The result popup: the clear display and what it records, next and retry, the review request,
// the game-over banner with the continue offer, its panels and the back key, a bought continue,
// the time-attack clear, and the online win and loss with the rematch.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/RecordNotice.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"
#include "game/storage/StringUtil.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::effect;
using playtest::findFrame;
using playtest::PlayTest;
using ::testing::ElementsAre;
using Popup = GameOverPopup;

// Brings a round to its result popup in one of two ways: by touches, as winStage and loseRound do,
// or by writing the outcome into the session, as endBySession does. The tests then read the
// popup's buttons, panels and frames, and compare them with PlayerInfo, the recorded sounds and
// the messages kept in `link`. The helpers that use ASSERT_ return void because gtest's fatal
// assertions leave the function with a plain return.
class ResultPlayTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The record-notice test looks its expected line up in this same table, so the texts have
        // to be loaded before a popup is built.
        StringUtil::Instance()->loadTxt("en");
        // Three prices separated by bars. The continue offer shows the first one, which the loss
        // test expects as "$0.99".
        GameManager::getInstance()->setInappPrice("$0.99|$1.99|$9.99");
    }
    // startOnline sets the network flag on the shared session object. gtest runs TearDown even
    // after a fatal assertion, so the flag is put back here and not at the end of each online
    // test.
    void TearDown() override {
        GameManager::getInstance()->setNetwork(false);
        PlayTest::TearDown();
    }
    // Opens the stage if need be, plays it to its clear and waits for the result popup.
    void winStage(int stage) {
        PlayerInfo& player = *PlayerInfo::getInstance();
        // A stage is opened by marking the one before it as cleared: for stage 9 the clear level
        // becomes 8. Progress that already opens the stage is left as it is.
        if (!player.isLevelOpen(GameManager::kStageMode, stage)) player.setClearLevel(stage - 1);
        startStage(stage);
        waitForPlay();
        // The layout comes from the level file, but its size is taken from the live board, so this
        // has to wait until the round has been started.
        const solver::Layout layout = stageLayout(stage, {board().getColumns(), board().getRows()});
        // Starting in a blank region gives the solver an opened area to reason from. front() on an
        // empty list is undefined, so a stage used here must have at least one such region.
        tapCell(solver::blankRegions(layout).front().front());
        // The solver digs only what logic proves, so winStage suits stages that can be cleared
        // without a guess after this first tap.
        ASSERT_FALSE(playByLogic().stuck);
        // The popup does not come with the last dig; kResultDelay of stepped time has to pass
        // before result() finds it.
        driver->stepSeconds(GameScene::kResultDelay);
        ASSERT_NE(result(), nullptr);
    }
    // Digs a mine after the first opening and waits for the continue offer.
    void loseRound() {
        waitForPlay();
        // The cells are read from the live board and not from a level file, so the helper serves
        // time-attack rounds as well as stages.
        const auto closedSafe = std::ranges::find_if(
            board().cells(), [](const MineCell& m) { return !m.isMine() && m.value == 0; });
        ASSERT_NE(closedSafe, board().cells().end());
        tapCell(static_cast<int>(closedSafe->column), static_cast<int>(closedSafe->row));
        // The mine must still be closed, so that the tap digs it and ends the round.
        const auto mine = std::ranges::find_if(board().cells(), [](const MineCell& m) {
            return m.isMine() && m.state == CellState::Closed;
        });
        ASSERT_NE(mine, board().cells().end());
        tapCell(static_cast<int>(mine->column), static_cast<int>(mine->row));
        driver->stepSeconds(GameScene::kResultDelay);
        ASSERT_NE(result(), nullptr);
        // A loss shows its banner first. The extra tenth of a second carries the run past
        // kBannerTime, so that the offer's buttons can be tapped when the helper returns.
        driver->stepSeconds(Popup::kBannerTime + 0.1f);
    }
    // Ends the round from the session, as the host's result does.
    void endBySession(bool win) {
        // Both values are set before the next frame is stepped, so the board meets the end of the
        // round together with its outcome.
        GameManager::getInstance()->setWin(win);
        GameManager::getInstance()->setGameFinish(true);
        driver->stepSeconds(GameScene::kResultDelay + 0.1f);
        ASSERT_NE(result(), nullptr);
    }
    // Fills in the session by hand and then builds the scene, so an online round starts without a
    // start message from the host. The rematch test sends that message itself through
    // NativeBridge::gameStart.
    void startOnline() {
        GameManager* session = GameManager::getInstance();
        session->setNetwork(true);
        session->setGameMode(GameManager::kOnlineBeginnerMode);
        session->setEnemyName("Rival");
        PlayerInfo::getInstance()->setMapLevel(3);
        driver->runScene(GameScene::scene());
        waitForPlay();
    }
    // A missing panel counts as hidden, so panels() also works on a popup that was built without
    // one of them.
    bool shown(const engine::Node* panel) const { return panel && panel->isVisible(); }
    // Which of the three panels shows, as one letter: v(iew), c(ontinue), r(esult).
    std::string panels() const {
        // The letters are added in a fixed order and for each visible panel, so comparing with "c"
        // also proves the other two hidden: offer and result shown together would read "cr". The
        // popup itself must exist.
        std::string out;
        if (shown(result()->getViewPanel())) out += 'v';
        if (shown(result()->getContinuePanel())) out += 'c';
        if (shown(result()->getResultPanel())) out += 'r';
        return out;
    }
    // Knows the menu by the type of the running scene's first child. No scene, an empty scene or a
    // different first child gives false.
    static bool isMainMenu() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running && !running->getChildren().empty() &&
               dynamic_cast<MainLayer*>(running->getChildren().front());
    }
};

TEST_F(ResultPlayTest, TheClearTimeReadsMinutesAndSecondsUpTo99) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 65.9 s is one minute and 5.9 s; the fraction is cut, not rounded, which gives 01:05. 5999.9
    // s is the last time that fits, and from 6000 s, a hundred minutes, the text stays at 99:99.
    for (const Case c : {Case{65.9f, "01:05"}, Case{0.f, "00:00"}, Case{5999.9f, "99:59"},
                         Case{6000.f, "99:99"}, Case{90000.f, "99:99"}}) {
        EXPECT_EQ(Popup::formatClearTime(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(ResultPlayTest, AStageClearShowsItsTimeRecordsTheStageAndOffersNext) {
    struct Case {
        int stage;
        int next;
        bool leaves;  // host message 45 and a 0.4 s pause before the next stage
    };
    for (const Case c : {Case{7, 8, false}, Case{9, 10, false}, Case{10, 11, true}}) {
        SCOPED_TRACE(c.stage);
        // The rows share one recorder and one link. Emptying both here makes the counts of exactly
        // one below belong to this row's clear.
        takeEffects();
        link.clear();
        winStage(c.stage);
        const std::vector<int> effects = takeEffects();
        EXPECT_EQ(std::ranges::count(effects, effect(SOUND_LIST::S_CLEAR)), 1);
        EXPECT_GE(PlayerInfo::getInstance()->getClearLevel(), c.stage);
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kCloudSave), 1);
        EXPECT_NE(findFrame(*result(), "stageclear00.png"), nullptr);
        EXPECT_NE(result()->getButton(Popup::kButtonMenu), nullptr);
        EXPECT_NE(result()->getButton(Popup::kButtonRetry), nullptr);
        EXPECT_EQ(result()->getButton(Popup::kButtonContinue), nullptr);
        // The expected text is built from the clear time PlayerInfo holds, so the popup and the
        // record have to agree.
        bool timeShown = false;
        for (const engine::Node* child : result()->getChildren()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child)) {
                timeShown = label->getString() ==
                            Popup::formatClearTime(PlayerInfo::getInstance()->getClearTime());
            }
        }
        EXPECT_TRUE(timeShown);
        shot("result_clear_" + std::to_string(c.stage));

        // Drops the messages of the clear itself, so that what follows was sent by the next
        // button.
        link.clear();
        ASSERT_TRUE(tapResultButton(Popup::kButtonNext));
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kToMainMenu), c.leaves ? 1 : 0);
        if (c.leaves) {
            // 0.3 s lies inside the 0.4 s pause, so the old popup must still be there; the further
            // 0.15 s makes 0.45 s and passes it. The message was already counted at the press,
            // before any of this wait.
            driver->stepSeconds(0.3f);
            EXPECT_NE(result(), nullptr);
            driver->stepSeconds(0.15f);
        }
        ASSERT_EQ(result(), nullptr);
        ASSERT_TRUE(inRound());
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.next);
    }
}

TEST_F(ResultPlayTest, TheFirstClearOfStage25AsksForAReviewAndHoldsTheBackKey) {
    // The request depends on this flag as well as on the stage: false lets the dialog appear, and
    // the second half of the test sets it to true.
    PlayerInfo::getInstance()->setReviewPopup(false);
    winStage(Popup::kReviewStage);
    ASSERT_NE(driver->findByTag(kPopupReview), nullptr);
    // The review dialog hears the key; the result popup under it leaves nothing.
    link.clear();
    driver->pressBack();
    driver->step();
    EXPECT_EQ(driver->findByTag(kPopupReview), nullptr);
    EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kToMainMenu), 0);
    EXPECT_NE(result(), nullptr);

    // The same stage is won again with the flag set, so the missing dialog is due to the flag and
    // the earlier clear, not to a different stage.
    PlayerInfo::getInstance()->setReviewPopup(true);
    winStage(Popup::kReviewStage);
    EXPECT_EQ(driver->findByTag(kPopupReview), nullptr);
}

TEST_F(ResultPlayTest, ALossShowsTheOfferAndItsPanelsAnswerTheButtonsAndTheBackKey) {
    startStage(40);
    loseRound();
    EXPECT_EQ(panels(), "c");
    engine::Node* offer = result()->getContinuePanel();
    EXPECT_NE(findFrame(*offer, "continue.png"), nullptr);
    std::vector<std::string> texts;
    // A std::function and not a plain lambda, because the body calls itself by name for the
    // children of each node.
    std::function<void(const engine::Node&)> collect = [&](const engine::Node& node) {
        for (const engine::Node* child : node.getChildren()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
            collect(*child);
        }
    };
    collect(*offer);
    // The walk is depth first, so the texts come in child order: the number of mines left, then
    // the price. A label added to the offer, or a changed order of its children, changes this
    // list.
    EXPECT_THAT(texts,
                ElementsAre(std::to_string(GameManager::getInstance()->getLeftMine()), "$0.99"));
    shot("result_offer");

    ASSERT_TRUE(tapResultButton(Popup::kButtonClose));
    EXPECT_EQ(panels(), "r");
    shot("result_lost");
    ASSERT_TRUE(tapResultButton(Popup::kButtonContinue));
    EXPECT_EQ(panels(), "c");
    ASSERT_TRUE(tapResultButton(Popup::kButtonLook));
    EXPECT_EQ(panels(), "v");
    // A touch anywhere on the board view returns to the offer.
    driver->tap(100.f, 500.f);
    EXPECT_EQ(panels(), "c");

    // Look, then back, back, back: offer, result panel, main menu.
    ASSERT_TRUE(tapResultButton(Popup::kButtonLook));
    // Forgets the sounds of the buttons tapped so far, so the list checked below holds just those
    // of the two back presses, one effect 0 for each.
    takeEffects();
    driver->pressBack();
    EXPECT_EQ(panels(), "c");
    driver->pressBack();
    EXPECT_EQ(panels(), "r");
    EXPECT_THAT(takeEffects(), ElementsAre(0, 0));
    link.clear();
    // From the result panel there is no panel left to return to, so this press leaves the round.
    // The message goes out at once; the menu scene is checked after a further 0.45 s.
    driver->pressBack();
    EXPECT_THAT(link.numbers(), ElementsAre(host_out::kToMainMenu));
    driver->stepSeconds(0.45f);
    EXPECT_TRUE(isMainMenu());
}

TEST_F(ResultPlayTest, TheHelpButtonOpensTheTutorialOverTheResult) {
    startStage(40);
    loseRound();
    ASSERT_TRUE(tapResultButton(Popup::kButtonClose));
    ASSERT_TRUE(tapResultButton(Popup::kButtonHow));
    ASSERT_NE(driver->findByTag(kPopupHelp), nullptr);
    // The round is already over, so opening the tutorial above its result must not set the clock
    // going.
    EXPECT_FALSE(hud().isClockRunning());
}

TEST_F(ResultPlayTest, ABoughtContinueResumesTheSameBoardFromEitherOffer) {
    enum class Offer { First, FromResultPanel };
    struct Case {
        const char* name;
        bool timeAttack;
        Offer offer;
    };
    const Case cases[] = {{"stage, first offer", false, Offer::First},
                          {"time attack, from the result panel", true, Offer::FromResultPanel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.timeAttack) {
            startTimeAttack("c");
        } else {
            startStage(40);
        }
        loseRound();
        // The address is kept to show later that the purchase resumed this very scene and did not
        // build a new one.
        GameScene* lost = &board();
        if (c.offer == Offer::FromResultPanel) {
            ASSERT_TRUE(tapResultButton(Popup::kButtonClose));
            ASSERT_TRUE(tapResultButton(Popup::kButtonContinue));
        }
        link.clear();
        ASSERT_TRUE(tapResultButton(Popup::kButtonBuy));
        // Exactly one message, so pressing buy asks the host once and sends nothing else with it.
        ASSERT_EQ(link.messages().size(), 1u);
        EXPECT_EQ(link.messages()[0].msg, host_out::kPurchase);
        EXPECT_EQ(link.messages()[0].a, 0);
        EXPECT_TRUE(result()->isContinuePending());

        // Until the host grants it nothing changes.
        driver->stepSeconds(1.f);
        ASSERT_NE(result(), nullptr);
        EXPECT_FALSE(board().isTouchEnabled());

        // Plays the host's answer by hand. Two frames are stepped so that the game can take it up
        // before the popup is expected gone.
        NativeBridge::receiveDataII(host_in::kPurchased, host_product::kContinue, 0);
        driver->step(2);
        EXPECT_EQ(result(), nullptr);
        EXPECT_EQ(&board(), lost);
        EXPECT_TRUE(board().isTouchEnabled());
        EXPECT_TRUE(hud().isClockRunning());
        // The continue now counts as used. The next row can still press the continue button after
        // its own loss, so starting a new round has to make it available again.
        EXPECT_FALSE(PlayerInfo::getInstance()->isContinueAble());
        EXPECT_EQ(hud().getDigButton()->getOpacity(), 255);
    }
}

TEST_F(ResultPlayTest, ATimeAttackClearKeepsTheBestTimeAndOffersNoContinue) {
    startTimeAttack("b");
    waitForPlay();
    tapCell(0, 0);
    // Lets the clock run before the end is forced, so that the best time checked below can be
    // greater than zero.
    driver->stepSeconds(2.f);
    endBySession(true);
    // Index 1 is class b: the classes are numbered c, b, a, master from 0, and the master test
    // below reads index 3.
    const float best = PlayerInfo::getInstance()->getTimeAttackClearTime(1);
    EXPECT_GT(best, 0.f);
    EXPECT_FLOAT_EQ(best, PlayerInfo::getInstance()->getClearTime());
    EXPECT_EQ(panels(), "r");
    EXPECT_EQ(result()->getButton(Popup::kButtonContinue), nullptr);
    EXPECT_EQ(result()->getButton(Popup::kButtonNext), nullptr);
    EXPECT_NE(result()->getButton(Popup::kButtonHow), nullptr);
    shot("result_time_attack");
    retryFromResult();
    ASSERT_TRUE(inRound());
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 11);
}

// A continue is bought, so a continued round's time must not become a record anyone can buy; a
// stage or class not yet open (started from the command line) records nothing at all. Both say
// so: the HUD from the start of a round not yet open, the result panel at the end of either.
TEST_F(ResultPlayTest, ContinuedAndNotYetOpenRoundsSaySoAndRecordNoTime) {
    struct Case {
        const char* name;
        bool timeAttack;
        int clearedBefore;  // stages cleared, or for time attack whether c, b and a have times
        bool continued;
        const char* notice;    // the result panel's line, or nullptr
        bool hudNotice;        // the HUD's line from the start
        int clearLevelAfter;   // stage rounds
        bool masterBestAfter;  // time-attack rounds (master class)
    };
    // In the continued stage row the level goes from 39 to 40: the progress counts although the
    // time does not, and kClearProgress is sent once since 40 > 39. In the row not yet open it
    // stays at 5, and 5 > 5 is false, so no such message is expected.
    const Case cases[] = {
        {"stage, continued", false, 39, true, "RECORD_CONTINUED", false, 40, false},
        {"stage not yet open", false, 5, false, "RECORD_NOT_OPEN", true, 5, false},
        {"stage open, not continued", false, 39, false, nullptr, false, 40, false},
        {"master, continued", true, 1, true, "RECORD_CONTINUED", false, 0, false},
        {"master not yet open", true, 0, false, "RECORD_NOT_OPEN", true, 0, false},
        {"master open, not continued", true, 1, false, nullptr, false, 0, true},
    };
    PlayerInfo& player = *PlayerInfo::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedFreshProfile(c.timeAttack ? 0 : c.clearedBefore);
        // The seed writes the stored progress and load() reads it back into the shared PlayerInfo.
        // Without it the clear level reached in one row would still be there in the next.
        player.load();
        if (c.timeAttack && c.clearedBefore) {
            // Times for c, b and a open the master class. Index 3 is left alone, so a master time
            // above zero at the end comes from this row's round.
            for (int i = 0; i < 3; ++i) player.setTimeAttackClearTime(i, 100.f);
        }
        if (c.timeAttack) {
            startTimeAttack("master");
        } else {
            startStage(40);
        }
        // Checked before any play, since the HUD has to warn from the start. A round that will be
        // continued shows nothing here, as nothing has been bought yet.
        EXPECT_EQ(hud().getRecordNotice() != nullptr, c.hudNotice);
        if (c.continued) {
            loseRound();
            ASSERT_TRUE(tapResultButton(Popup::kButtonBuy));
            NativeBridge::receiveDataII(host_in::kPurchased, host_product::kContinue, 0);
            driver->step(2);
            ASSERT_EQ(result(), nullptr);
        } else {
            waitForPlay();
        }
        driver->stepSeconds(3.f);
        // A continued round has already ended once, with its loss. Clearing here drops what that
        // end sent, so the counts below cover the final end alone.
        link.clear();
        endBySession(true);
        // The host's statistics count the round once, at its first end, and only a recorded one.
        const auto reports = std::ranges::count_if(
            link.messages(), [](const auto& m) { return m.msg == host_out::kRoundPlayed; });
        EXPECT_EQ(reports, c.notice ? 0 : 1);
        if (!c.notice) {
            const auto report = std::ranges::find_if(
                link.messages(), [](const auto& m) { return m.msg == host_out::kRoundPlayed; });
            // The report carries three texts: the kind of round, the class or stage number, and an
            // outcome that begins with "won ".
            ASSERT_EQ(report->texts.size(), 3u);
            EXPECT_EQ(report->texts[0], c.timeAttack ? "time" : "stage");
            EXPECT_EQ(report->texts[1], c.timeAttack ? "master" : "40");
            EXPECT_TRUE(report->texts[2].starts_with("won ")) << report->texts[2];
        }
        const RecordNotice* notice = result()->getRecordNotice();
        // Fatal, because the label is read through this pointer next.
        ASSERT_EQ(notice != nullptr, c.notice != nullptr);
        if (c.notice) {
            // The expected wording is looked up by its key, so the text table can be reworded
            // without touching this test.
            EXPECT_EQ(notice->getLabel()->getString(), *StringUtil::Instance()->getText(c.notice));
        }
        if (c.timeAttack) {
            EXPECT_EQ(player.getTimeAttackClearTime(3) > 0.f, c.masterBestAfter);
            EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kMasterCleared),
                      c.masterBestAfter ? 1 : 0);
        } else {
            EXPECT_EQ(player.getClearLevel(), c.clearLevelAfter);
            EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kClearProgress),
                      c.clearLevelAfter > c.clearedBefore ? 1 : 0);
        }
        // Kind and notice together give each of the six rows its own file name, for instance
        // result_record_stage_RECORD_CONTINUED.
        shot(std::string("result_record_") + (c.timeAttack ? "master_" : "stage_") +
             (c.notice ? c.notice : "recorded"));
    }
}

// The opponent may give up (or clear) the moment a rematch begins: its result can reach the game
// before the new round's board is built, and it belongs to that new round. A result that came
// before the start is the last round's and must not end the new one.
TEST_F(ResultPlayTest, AnOpponentsResultEndsTheRoundItArrivedIn) {
    struct Case {
        const char* name;
        bool beforeStart;
        int result;
        bool ends;
        bool won;
    };
    for (const Case c :
         {Case{"gave up after the start", false, host_in::kOpponentGaveUp, true, true},
          Case{"cleared after the start", false, host_in::kOpponentCleared, true, false},
          Case{"lost before the start", true, host_in::kOpponentLost, false, false}}) {
        SCOPED_TRACE(c.name);
        startOnline();
        // The round before the rematch is ended as a loss, so isWin() being true in the first row
        // can only come from the result that arrived after the start.
        endBySession(false);
        const GameScene* oldBoard = &board();
        const std::int8_t start[] = {GameManager::kOnlineBeginnerMode, 3, 10};
        // From the host's own thread, as the network delivers them: both wait for one frame.
        std::thread host([&] {
            if (c.beforeStart) NativeBridge::receiveData(c.result);
            NativeBridge::gameStart(start, sizeof start);
            if (!c.beforeStart) NativeBridge::receiveData(c.result);
        });
        // Joined before a frame is stepped, so both messages are waiting when the game next looks
        // and only their order tells the rows apart. The join also keeps `start` alive for as long
        // as the thread reads it.
        host.join();
        // Long enough for the scene change and then for a result popup to appear. In the third row
        // the missing popup therefore means that the old result was dropped, not that it is still
        // to come.
        driver->stepSeconds(NativeBridge::kSceneChangeDelay + GameScene::kResultDelay + 0.2f);
        ASSERT_TRUE(inRound());
        EXPECT_NE(&board(), oldBoard) << "the rematch began";
        EXPECT_EQ(result() != nullptr, c.ends);
        if (c.ends) {
            EXPECT_EQ(GameManager::getInstance()->isWin(), c.won);
        }
    }
}

TEST_F(ResultPlayTest, OnlineResultsShowBothPlayersAndARematchIsAskedOnce) {
    struct Case {
        const char* name;
        bool win;
        bool myDie;
        int enemyLives;
    };
    // The two pictures follow separate values: lose_heart.png needs myDie, multi_boom.png needs an
    // opponent with 0 lives. The first row shows only the second picture, the second row only the
    // first, and the last row neither.
    const Case cases[] = {{"win", true, false, 0},
                          {"loss, out of lives", false, true, 2},
                          {"loss, opponent first", false, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnline();
        // The count carries over from row to row, the win in the first row raising it by one, so
        // each row compares with its own starting value.
        const int wins = PlayerInfo::getInstance()->getNetWinCount();
        GameManager::getInstance()->setEnemyLife(c.enemyLives);
        GameManager::getInstance()->setMyDie(c.myDie);
        takeEffects();
        link.clear();
        endBySession(c.win);
        const std::vector<int> effects = takeEffects();
        EXPECT_EQ(
            std::ranges::count(effects, effect(c.win ? SOUND_LIST::NET_WIN : SOUND_LIST::NET_LOSE)),
            1);
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kOnlineWinShown), c.win ? 1 : 0);
        EXPECT_EQ(PlayerInfo::getInstance()->getNetWinCount(), wins + (c.win ? 1 : 0));
        EXPECT_NE(findFrame(*result(), c.win ? "win.png" : "lose.png"), nullptr);
        EXPECT_EQ(findFrame(*result(), "lose_heart.png") != nullptr, c.myDie);
        EXPECT_EQ(findFrame(*result(), "multi_boom.png") != nullptr, c.enemyLives == 0);
        EXPECT_NE(findFrame(*result(), "top_multi.png"), nullptr);
        EXPECT_EQ(result()->getButton(Popup::kButtonNext), nullptr);
        shot(std::string("result_online_") + (c.win ? "win" : "loss"));

        link.clear();
        // The second tap still finds the button, so it stays in place after the first, but it must
        // send nothing more: one kRematch in total, and the button dimmed to opacity 100.
        ASSERT_TRUE(tapResultButton(Popup::kButtonRetry));
        ASSERT_TRUE(tapResultButton(Popup::kButtonRetry));
        EXPECT_THAT(link.numbers(), ElementsAre(host_out::kRematch));
        EXPECT_EQ(result()->getButton(Popup::kButtonRetry)->getOpacity(), 100);

        link.clear();
        ASSERT_TRUE(tapResultButton(Popup::kButtonMenu));
        // The order matters to this check: the match is left first, then the menu is announced.
        EXPECT_THAT(link.numbers(), ElementsAre(host_out::kLeaveMatch, host_out::kToMainMenu));
        driver->stepSeconds(0.45f);
        EXPECT_TRUE(isMainMenu());
        // Leaving by the menu button has to switch the session back to offline by itself;
        // TearDown's reset comes later and does not help here.
        EXPECT_FALSE(GameManager::getInstance()->isNetwork());
    }
}

}  // namespace
