// The pause menu in the middle of a stage: the clock stands while it is open, the board hears no
// touch, the back key closes it, and its sound switch changes the player's setting; in an online
// round the opponent's counter goes on changing under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/label.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/SoundManager.h"
#include "tests/play/PlayTest.h"

namespace {

using Kind = engine::RecordingAudioBackend::Call::Kind;
using playtest::effect;
using playtest::kPauseButton;
using playtest::kPausePopup;
using playtest::PlayTest;

constexpr engine::Vec2 kSoundSwitch{240.f, 505.f};
constexpr engine::Vec2 kContinue{240.f, 205.f};
constexpr int kStage = 40;

class PausePlayTest : public PlayTest {
  protected:
    // A stage in play with its largest blank region open and the clock past 3 s.
    void playAWhile() {
        startStage(kStage);
        waitForPlay();
        const solver::Layout layout =
            stageLayout(kStage, {board().getColumns(), board().getRows()});
        tapCell(solver::blankRegions(layout).front().front());
        driver->stepSeconds(3.f);
        closedSafeCell = -1;
        const solver::View seen = visibleBoard();
        for (int k = 0; k < layout.size().cells() && closedSafeCell < 0; ++k) {
            if (seen.cells[static_cast<size_t>(k)] == solver::kClosed && !layout.isMine(k)) {
                closedSafeCell = k;
            }
        }
        ASSERT_GE(closedSafeCell, 0);
        takeEffects();
    }
    // The sound switch as the save files hold it.
    bool storedSound() const {
        DataSaveManager files(dir.string() + "/");
        files.load();
        return files.getBool(PlayerInfo::KEY_SOUND, true);
    }
    bool closed(int k) const {
        return visibleBoard().cells[static_cast<size_t>(k)] == solver::kClosed;
    }

    int closedSafeCell = -1;
};

TEST_F(PausePlayTest, TheClockStandsWhileThePauseMenuIsOpenAndBoardTouchesAreIgnored) {
    enum class Open { Button, BackKey };
    enum class Close { BackKey, Continue };
    struct Case {
        const char* name;
        Open open;
        Close close;
    };
    const Case cases[] = {{"button, back key", Open::Button, Close::BackKey},
                          {"back key, back key", Open::BackKey, Close::BackKey},
                          {"button, continue", Open::Button, Close::Continue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playAWhile();
        if (c.open == Open::Button) {
            driver->tap(kPauseButton);
        } else {
            driver->pressBack();
        }
        ASSERT_NE(driver->findByTag(kPausePopup), nullptr);
        EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
        const float stopped = hud().getPlayTime();
        const std::string shown = hud().getTimerLabel()->getString();
        EXPECT_EQ(shown, "00:03");

        driver->stepSeconds(5.f);
        tapCell(closedSafeCell);
        EXPECT_TRUE(closed(closedSafeCell));
        EXPECT_EQ(hud().getPlayTime(), stopped);
        EXPECT_EQ(hud().getTimerLabel()->getString(), shown);
        shot("pause_open");

        if (c.close == Close::BackKey) {
            driver->pressBack();
        } else {
            driver->tap(kContinue);
        }
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
        driver->stepSeconds(2.f);
        EXPECT_GT(hud().getPlayTime(), stopped + 1.9f);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:05");

        tapCell(closedSafeCell);
        EXPECT_FALSE(closed(closedSafeCell));
    }
}

// In time attack the paused clock must not buy time to study the board: it is hidden until the
// pause menu closes. A stage's board stays in view.
TEST_F(PausePlayTest, ThePauseMenuHidesTheBoardInTimeAttackOnly) {
    for (const bool timeAttack : {true, false}) {
        SCOPED_TRACE(timeAttack ? "time attack" : "stage");
        if (timeAttack) {
            startTimeAttack("b");
        } else {
            startStage(kStage);
        }
        waitForPlay();
        EXPECT_TRUE(board().isVisible());
        driver->tap(kPauseButton);
        ASSERT_NE(driver->findByTag(kPausePopup), nullptr);
        EXPECT_EQ(board().isVisible(), !timeAttack);
        shot(timeAttack ? "pause_time_attack" : "pause_stage");
        driver->pressBack();
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        EXPECT_TRUE(board().isVisible());
    }
}

TEST_F(PausePlayTest, TheSoundSwitchTurnsThePlayersSoundOffAndOnAgain) {
    playAWhile();
    driver->tap(kPauseButton);
    takeEffects();

    // Off: the click still sounds, then every effect stops.
    driver->tap(kSoundSwitch);
    EXPECT_FALSE(PlayerInfo::getInstance()->isSound());
    EXPECT_FALSE(storedSound());
    EXPECT_TRUE(recorded(Kind::StopAllEffects));
    EXPECT_EQ(takeEffects(), std::vector<int>{effect(SOUND_LIST::BUTTON)});
    shot("pause_sound_off");

    // Play goes on in silence, and the menu opened again shows the switch off.
    driver->pressBack();
    tapCell(closedSafeCell);
    EXPECT_FALSE(closed(closedSafeCell));
    EXPECT_TRUE(takeEffects().empty());
    driver->tap(kPauseButton);
    EXPECT_NE(hud().getChildByTag(kPausePopup), nullptr);
    auto* popup = hud().getChildByTag(kPausePopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(playtest::findFrame(*popup, "pause_soundoff.png"), nullptr);

    // On: no click, since the sound was off when the switch was pressed.
    driver->tap(kSoundSwitch);
    EXPECT_TRUE(PlayerInfo::getInstance()->isSound());
    EXPECT_TRUE(storedSound());
    EXPECT_TRUE(takeEffects().empty());
    EXPECT_NE(playtest::findFrame(*popup, "pause_soundon.png"), nullptr);
    EXPECT_FALSE(recorded(Kind::PlayMusic));
}

TEST_F(PausePlayTest, APauseMenuOpenedDuringTheEndIsClosedByTheResultPopup) {
    enum class Open { Button, BackKey };
    for (const Open open : {Open::Button, Open::BackKey}) {
        SCOPED_TRACE(open == Open::Button ? "button" : "back key");
        playAWhile();
        const solver::Layout layout =
            stageLayout(kStage, {board().getColumns(), board().getRows()});
        int mine = 0;
        while (!layout.isMine(mine)) ++mine;
        tapCell(mine);
        ASSERT_FALSE(board().isTouchEnabled());
        if (open == Open::Button) {
            driver->tap(kPauseButton);
        } else {
            driver->pressBack();
        }
        ASSERT_NE(driver->findByTag(kPausePopup), nullptr);
        // The clock ran on through the end until the menu stopped it.
        const float paused = hud().getPlayTime();

        const GameScene* ended = &board();
        driver->stepSeconds(GameScene::kResultDelay);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        EXPECT_FLOAT_EQ(PlayerInfo::getInstance()->getClearTime(), paused);
        // The closed menu's back key is gone with it: over the continue offer the key leads to
        // the result panel and opens no pause menu.
        driver->stepSeconds(GameOverPopup::kBannerTime + 0.1f);
        driver->pressBack();
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        ASSERT_TRUE(result()->getResultPanel()->isVisible());
        ASSERT_TRUE(tapResultButton(GameOverPopup::kButtonRetry));
        driver->step();
        ASSERT_TRUE(inRound());
        ASSERT_NE(&board(), ended);
        // The next round's banner ignores the key.
        driver->pressBack();
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        waitForPlay();
        EXPECT_TRUE(hud().isClockRunning());
        driver->pressBack();
        EXPECT_NE(driver->findByTag(kPausePopup), nullptr);
        driver->pressBack();
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
    }
}

TEST_F(PausePlayTest, OnlineTheOpponentsDropFloatsAndFadesUnderAnOpenPauseMenu) {
    // An online round does not stop for the pause menu: the opponent plays on, and the "-1" of
    // its counter runs its course under the menu and leaves nothing behind.
    GameManager* session = GameManager::getInstance();
    session->setNetwork(true);
    session->setGameMode(GameManager::kOnlineBeginnerMode);
    PlayerInfo::getInstance()->setMapLevel(3);
    driver->runScene(GameScene::scene());
    waitForPlay();
    driver->pressBack();
    ASSERT_NE(driver->findByTag(kPausePopup), nullptr);
    driver->step();

    engine::Label& minus = *hud().getEnemyMinusLabel();
    const engine::Label& counter = *hud().getEnemyMineLabel();
    // Where the "-1" starts and sinks to: below the counter, half its own height further down.
    const float height = minus.getContentSize().height;
    const engine::Rect path{
        counter.getPositionX() - counter.getContentSize().width / 2.f -
            minus.getContentSize().width / 2.f,
        counter.getPositionY() - counter.getContentSize().height / 2.f - height * 1.5f,
        minus.getContentSize().width, height * 1.5f};
    const auto pixels = [&] {
        driver->drawFrame();
        std::vector<engine::Color4B> out;
        for (int y = static_cast<int>(path.getMinY()); y < path.getMaxY(); ++y) {
            for (int x = static_cast<int>(path.getMinX()); x < path.getMaxX(); ++x) {
                out.push_back(driver->readPixel(x, y));
            }
        }
        return out;
    };
    const std::vector<engine::Color4B> before = pixels();

    session->setEnemyMineCount(session->getEnemyMineCount() - 1);
    driver->step();
    EXPECT_EQ(minus.getOpacity(), 255);
    EXPECT_NE(pixels(), before);

    driver->stepSeconds(0.8f);
    EXPECT_EQ(minus.getOpacity(), 0);
    EXPECT_EQ(pixels(), before);
    EXPECT_NE(driver->findByTag(kPausePopup), nullptr);
    session->setNetwork(false);
}

}  // namespace
