// The start banner (timing, touch block, the call back into the HUD) and the pause menu (clock,
// sound switch, continue, back key with and without an open question).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/listening_layer.h"
#include "engine/sprite.h"
#include "game/hud/GameStartPopup.h"
#include "game/hud/PausePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/Popup.h"
#include "game/storage/HelpPopup.h"
#include "tests/hud/HudTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = engine::RecordingAudioBackend::Call::Kind;

// Points passed to driver->tap, which hit whatever is on top there. The tool button doubles as a
// probe: while a popup covers the HUD, tapping it must leave the tool mode at Dig.
constexpr engine::Vec2 kPauseButton{439.f, 691.f};
constexpr engine::Vec2 kToolButton{310.f, 40.f};
constexpr engine::Vec2 kSoundButton{240.f, 505.f};
constexpr engine::Vec2 kContinueButton{240.f, 205.f};

class RoundPopupsTest : public HudTest {
  protected:
    GameStartPopup* openStartPopup(GameUILayer& layer) {
        // The tag is what the tests later look the banner up by, so a null lookup means it has
        // closed. The callback set next is what links the end of the animation to the HUD.
        auto* banner = popup::open(layer, GameStartPopup::create(), GameUILayer::kTagStartPopup);
        banner->setAnimationTime(1.2f, &layer, &GameUILayer::callback_gamestart);
        return banner;
    }
    // Null once the menu is gone, so the tests use it both to check for the menu and to reach into
    // it.
    PausePopup* pausePopup() {
        return dynamic_cast<PausePopup*>(hud().getChildByTag(GameUILayer::kTagPausePopup));
    }
};

TEST_F(RoundPopupsTest, StartBannerCrossesTheScreenThenStartsTheClock) {
    GameUILayer& layer = showHud(Round::Stage);
    GameStartPopup* banner = openStartPopup(layer);
    engine::Sprite* top = findFrame(*banner, "gamestart00.png");
    engine::Sprite* bottom = findFrame(*banner, "gamestart01.png");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // Positions are the sprites' centres, so half a width beyond 0 and 480 puts each strip just
    // outside its own edge of the screen.
    EXPECT_FLOAT_EQ(top->getPositionX(), -top->getContentSize().width / 2.f);
    EXPECT_FLOAT_EQ(bottom->getPositionX(), 480.f + bottom->getContentSize().width / 2.f);

    // Half of the 1.2 s animation: both strips meet at 240, the middle of the 480 wide screen.
    driver->stepSeconds(0.6f);
    EXPECT_NEAR(top->getPositionX(), 240.f, 0.5f);
    EXPECT_NEAR(bottom->getPositionX(), 240.f, 0.5f);
    EXPECT_FALSE(layer.isClockRunning());

    // 1.15 s in total, just short of the end; the 0.1 s step below brings it to 1.25 s, past it.
    driver->stepSeconds(0.55f);
    EXPECT_FALSE(layer.isClockRunning());
    EXPECT_NE(layer.getChildByTag(GameUILayer::kTagStartPopup), nullptr);
    driver->stepSeconds(0.1f);
    EXPECT_TRUE(layer.isClockRunning());
    EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagStartPopup), nullptr);
}

TEST_F(RoundPopupsTest, StartBannerSwallowsTouchesAndPlaysTheIntroOnlyOnline) {
    for (const Round round : {Round::Stage, Round::Online}) {
        GameUILayer& layer = showHud(round);
        openStartPopup(layer);
        // Taking the intro here also empties the record, so the later check covers only the tap
        // and the back key.
        EXPECT_EQ(takeEffects(),
                  round == Round::Online ? std::vector<int>{10} : std::vector<int>{});
        driver->tap(kToolButton);
        driver->pressBack();
        EXPECT_EQ(layer.getToolMode(), Tool::Dig);
        EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagPausePopup), nullptr);
        EXPECT_THAT(takeEffects(), IsEmpty());
        // Past the 1.2 s of the banner; in an online round its end leaves the clock stopped.
        driver->stepSeconds(1.3f);
        EXPECT_EQ(layer.isClockRunning(), round != Round::Online);
    }
}

TEST_F(RoundPopupsTest, ClosingTheTutorialStartsTheClockOutsideOnlineRounds) {
    for (const Round round : {Round::Stage, Round::Online}) {
        GameUILayer& layer = showHud(round, 1);
        auto* tutorial = popup::open(layer, HelpPopup::create(), 110);
        driver->stepSeconds(1.f);
        EXPECT_FALSE(layer.isClockRunning());
        // The handler is called directly, so the test does not depend on where the close button
        // sits.
        tutorial->callback_btn(HelpPopup::kTagClose);
        driver->step();
        EXPECT_EQ(layer.isClockRunning(), round == Round::Stage);
    }
}

TEST_F(RoundPopupsTest, BackOpensAndClosesThePauseMenuAndTheClockResumes) {
    GameUILayer& layer = showHud(Round::Stage);
    // Starts the clock without a banner; it has to be running for the pause to show that it stops.
    layer.callback_gamestart();
    driver->stepSeconds(1.f);

    driver->pressBack();
    ASSERT_NE(pausePopup(), nullptr);
    const float stopped = layer.getPlayTime();
    driver->stepSeconds(2.f);
    EXPECT_FLOAT_EQ(layer.getPlayTime(), stopped);
    // The menu swallows touches: the tool button below does not react.
    driver->tap(kToolButton);
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);

    driver->pressBack();
    EXPECT_EQ(pausePopup(), nullptr);
    // One click for opening and one for closing; the swallowed tap adds none.
    EXPECT_THAT(takeEffects(), ElementsAre(0, 0));
    driver->stepSeconds(1.f);
    // The two paused seconds are not made up: a clock stopped at about 1 s reads about 2 s here,
    // not 4 s.
    EXPECT_NEAR(layer.getPlayTime(), stopped + 1.f, 0.05f);
}

TEST_F(RoundPopupsTest, ContinueClosesThePauseMenu) {
    GameUILayer& layer = showHud(Round::Stage);
    layer.callback_gamestart();
    driver->tap(kPauseButton);
    ASSERT_NE(pausePopup(), nullptr);
    EXPECT_FALSE(layer.isClockRunning());
    driver->tap(kContinueButton);
    EXPECT_EQ(pausePopup(), nullptr);
    EXPECT_TRUE(layer.isClockRunning());
    EXPECT_THAT(takeEffects(), ElementsAre(0, 0));
}

TEST_F(RoundPopupsTest, BackKeyWaitsWhileAQuestionIsOpenOnThePauseMenu) {
    showHud(Round::Stage);
    driver->pressBack();
    ASSERT_NE(pausePopup(), nullptr);
    // A question that takes the key and does nothing with it.
    struct Question : engine::ListeningLayer {};
    pausePopup()->addChild(std::make_unique<Question>(), 100, 102);
    // Drops the click of opening the menu, so the check below sees only the second back press.
    takeEffects();
    driver->pressBack();
    ASSERT_NE(pausePopup(), nullptr);
    EXPECT_THAT(takeEffects(), IsEmpty());
}

TEST_F(RoundPopupsTest, SoundSwitchClicksBeforeGoingSilentAndStartsNoMusic) {
    showHud(Round::Stage);
    driver->tap(kPauseButton);
    ASSERT_NE(pausePopup(), nullptr);
    // The same sprite is read after both taps, so the switch must change its frame and not replace
    // the sprite.
    engine::Sprite* sound = pausePopup()->getButton(PausePopup::kButtonSound);
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundon.png");
    takeEffects();

    driver->tap(kSoundButton);
    EXPECT_FALSE(PlayerInfo::getInstance()->isSound());
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundoff.png");
    // Has to be asked before takeEffects, which starts a new span for recorded.
    EXPECT_TRUE(recorded(Kind::StopAllEffects));
    EXPECT_THAT(takeEffects(), ElementsAre(0));

    driver->tap(kSoundButton);
    EXPECT_TRUE(PlayerInfo::getInstance()->isSound());
    EXPECT_EQ(sound->getSpriteFrameName(), "pause_soundon.png");
    EXPECT_FALSE(recorded(Kind::StopAllEffects));
    EXPECT_FALSE(recorded(Kind::PlayMusic));
    // No click this time, as the sound was still off when the button was tapped.
    EXPECT_THAT(takeEffects(), IsEmpty());
}

}  // namespace
