// The HUD: what each mode shows, the clock and its formats, the counters with their "-1" float,
// lives, zoom indicator, tool and hint buttons, the back key and the end of a round.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/label.h"
#include "engine/listening_layer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/PausePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/StringUtil.h"
#include "tests/hud/HudTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Touch points handed to the driver as taps and presses. They must land inside the buttons the HUD
// lays out, so moving a button means changing its point here too.
constexpr engine::Vec2 kPauseButton{439.f, 691.f};
constexpr engine::Vec2 kToolButton{310.f, 40.f};
constexpr engine::Vec2 kHintButton{70.f, 40.f};

class GameUILayerTest : public HudTest {
  protected:
    // Changes only the stored stock. A HUD already on screen shows it from the next frame on, so
    // step the driver before reading the count or the button face.
    void setHints(int count) { PlayerInfo::getInstance()->setHintItem(count); }
    // Gives the first recorded message with this number, so a later one of the same number stays
    // hidden behind it. The result is null when there is none; assert on it before reading its
    // texts.
    const RecordingHostLink::Message* message(int number) const {
        for (const RecordingHostLink::Message& m : link.messages()) {
            if (m.msg == number) return &m;
        }
        return nullptr;
    }
    // The texture file of the first image sprite centred at (x, y).
    std::string imageAt(float x, float y) {
        // Looks at direct children only and compares positions exactly, so sprites inside a batch
        // are not found and the caller must pass the very coordinates of the layout. With no match
        // the path is empty, which fails a caller's ends_with check.
        for (engine::Node* child : hud().getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getPosition() == engine::Vec2{x, y} && sprite->getTexture()) {
                return sprite->getTexture()->getPath();
            }
        }
        return "";
    }
};

TEST_F(GameUILayerTest, EachModeShowsItsBarAndTellsTheHostItsScreen) {
    struct Case {
        Round round;
        const char* bar;
        const char* screen;
        bool clock;
        bool hearts;
    };
    // Clock and hearts exclude each other: the online bar has lives and an opponent's counter
    // instead of a timer, and the getters of whatever a mode lacks return null.
    const Case cases[] = {
        {Round::Stage, "top_single.png", "SCREEN_SINGLE", true, false},
        {Round::TimeAttack, "top_best.png", "SCREEN_MASTER", true, false},
        {Round::Online, "top_multi.png", "SCREEN_MULTI", false, true},
    };
    for (const Case& c : cases) {
        // Time attack takes its class from the level, counted from 10: level 10 is class 0 and
        // level 11 is class 1. The other modes get an ordinary level.
        GameUILayer& layer = showHud(c.round, c.round == Round::TimeAttack ? 10 : 7);
        EXPECT_NE(findFrame(layer, c.bar), nullptr) << c.screen;
        const RecordingHostLink::Message* screen = message(host_out::kScreenName);
        ASSERT_NE(screen, nullptr) << c.screen;
        EXPECT_THAT(screen->texts, ElementsAre(c.screen));
        // Compares the whole list, so the screen's name must go out before the notice that it is
        // shown, with nothing else sent. It also needs the record to start afresh for each of the
        // three HUDs.
        EXPECT_EQ(link.numbers(), (std::vector<int>{host_out::kScreenName, host_out::kScreenShown}))
            << c.screen;
        EXPECT_EQ(layer.getTimerLabel() != nullptr, c.clock) << c.screen;
        EXPECT_EQ(layer.getEnemyMineLabel() != nullptr, c.hearts) << c.screen;
        EXPECT_EQ(layer.getMyHeart(0) != nullptr, c.hearts) << c.screen;
        EXPECT_NE(findFrame(layer, "button_dig.png"), nullptr) << c.screen;
        EXPECT_NE(findFrame(layer, "pause.png"), nullptr) << c.screen;
    }
}

TEST_F(GameUILayerTest, StageBarShowsTheLevelCounterAndAStoppedClock) {
    GameUILayer& layer = showHud(Round::Stage, 7);
    // The level label has no getter, so it is found by its text. Level 7 keeps it apart from the
    // mine counter's "0" and the clock's "00:00".
    const engine::Label* stage = nullptr;
    for (engine::Node* child : layer.getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->getString() == "7") stage = label;
    }
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getPosition(), (engine::Vec2{100.f, 691.f}));
    // Anchored at its left edge, so a level of more digits grows to the right from x = 100 instead
    // of spreading both ways.
    EXPECT_EQ(stage->getAnchorPoint(), (engine::Vec2{0.f, 0.5f}));
    EXPECT_EQ(layer.getMyMineLabel()->getString(), "0");
    EXPECT_EQ(layer.getTimerLabel()->getString(), "00:00");
    // Time passes without callback_gamestart, which shows that putting the HUD on screen does not
    // start the clock by itself.
    driver->stepSeconds(1.f);
    EXPECT_FALSE(layer.isClockRunning());
    EXPECT_EQ(layer.getTimerLabel()->getString(), "00:00");
}

TEST_F(GameUILayerTest, ClockAndBestTimeFormats) {
    // Seconds are cut off, not rounded: 65.9 is one minute and 5.9 seconds and reads 01:05. 5999.9
    // is the last minute that fits, and from 6000 on the text stays at 99:59.
    const std::pair<float, const char*> clock[] = {
        {0.f, "00:00"}, {65.9f, "01:05"}, {5999.9f, "99:59"}, {6000.f, "99:59"}, {9000.f, "99:59"}};
    for (const auto& [seconds, text] : clock) {
        EXPECT_EQ(GameUILayer::formatPlayTime(seconds), text) << seconds;
    }
    // A negative time, meaning no record, reads as zeros. 600.5 is ten minutes and half a second,
    // hence 10:00.50. Past the range the text is 99:99.99, not the clock's 99:59. The fractions
    // used are exact in binary, so no rounding blurs the expected hundredths.
    const std::pair<float, const char*> best[] = {
        {-1.f, "00:00.00"}, {65.25f, "01:05.25"}, {600.5f, "10:00.50"}, {6000.f, "99:99.99"}};
    for (const auto& [seconds, text] : best) {
        EXPECT_EQ(GameUILayer::formatBestTime(seconds), text) << seconds;
    }
}

TEST_F(GameUILayerTest, ClockCountsPlayTimeOnceStarted) {
    GameUILayer& layer = showHud(Round::Stage);
    layer.callback_gamestart();
    driver->stepSeconds(65.9f);
    EXPECT_EQ(layer.getTimerLabel()->getString(), "01:05");
    EXPECT_NEAR(layer.getPlayTime(), 65.9f, 0.02f);
}

// The hint shop pauses the round, asks for a purchase and closes; the store's dialog it opened
// still covers the round, so the clock must wait for that too.
TEST_F(GameUILayerTest, TheClockWaitsUntilEveryCoverHasLeft) {
    // Pauses are counted, not flagged: two pauses and one resume leave one cover, and only the
    // second resume brings the count to none. With a plain flag the shop's closing would start the
    // clock and the five seconds stepped below would show up in the play time.
    GameUILayer& layer = showHud(Round::Stage);
    layer.callback_gamestart();
    layer.pauseGame();   // the shop
    layer.pauseGame();   // the store's dialog
    layer.resumeGame();  // the shop closes
    EXPECT_FALSE(layer.isClockRunning());
    driver->stepSeconds(5.f);
    layer.resumeGame();  // the dialog closes
    EXPECT_TRUE(layer.isClockRunning());
    EXPECT_NEAR(layer.getPlayTime(), 0.f, 0.02f);
}

// Online a mine costs a life and the rules close every cell at once: a line says what happened
// and how many lives are left, then goes.
TEST_F(GameUILayerTest, AnOnlineMineHitSaysHowManyLivesAreLeft) {
    // The notice takes its words from the loaded text table, so the English one must be in place
    // before the life is lost for "2 lives left" to match.
    StringUtil::Instance()->loadTxt("en");
    GameUILayer& layer = showHud(Round::Online);
    layer.setMyLifeAnimation(2);
    const engine::Node* notice = layer.getChildByTag(GameUILayer::kTagMineHitNotice);
    ASSERT_NE(notice, nullptr);
    // Expects the label to be the notice's first child; a background added before it would make
    // this cast give null.
    const auto* label = dynamic_cast<const engine::Label*>(notice->getChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getString().find("2 lives left"), std::string::npos) << label->getString();
    // Half a second beyond the notice's own time, so the check does not hang on the exact frame in
    // which it is removed. It also clears the way for the last check, where any notice found would
    // have to be a new one.
    driver->stepSeconds(GameUILayer::kMineHitNoticeTime + 0.5f);
    EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagMineHitNotice), nullptr);
    // The last life ends the round: the result says it instead.
    layer.setMyLifeAnimation(0);
    EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagMineHitNotice), nullptr);
}

TEST_F(GameUILayerTest, OnlineRoundHasNoClock) {
    GameUILayer& layer = showHud(Round::Online);
    // Goes through the start, the resume and the continue in turn, since each can set the clock
    // going in a timed round; none may do so in a round that has no timer label.
    layer.callback_gamestart();
    layer.resumeGame();
    layer.setContinue();
    EXPECT_FALSE(layer.isClockRunning());
}

TEST_F(GameUILayerTest, TimeAttackBarShowsTheClassBestInDigitSprites) {
    // Class 0 is never given a best time in this suite, so it shows none; class 1 gets 65.25 s.
    PlayerInfo::getInstance()->setTimeAttackClearTime(1, 65.25f);
    // 65.25 seconds is 01:05.25, drawn as the digits 0 1, a first colon frame, 0 5, a second colon
    // frame, then 2 5. A class without a record draws no digit at all, not a row of zeros.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {10, {}},
        {11,
         {"time_num0.png", "time_num1.png", "time_colon00.png", "time_num0.png", "time_num5.png",
          "time_colon01.png", "time_num2.png", "time_num5.png"}},
    };
    for (const auto& [level, frames] : cases) {
        GameUILayer& layer = showHud(Round::TimeAttack, level);
        std::vector<std::string> shown;
        std::vector<float> xs;
        // The digits are siblings of the bar's own frame inside one batch node, so the search
        // starts from the bar's parent. The name prefix filters out the bar and other sprites, and
        // the expected order relies on the digits being added from left to right.
        const engine::Node* batch = findFrame(layer, "top_best.png")->getParent();
        for (engine::Node* child : batch->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getSpriteFrameName().starts_with("time_")) {
                shown.push_back(sprite->getSpriteFrameName());
                xs.push_back(sprite->getPositionX());
            }
        }
        EXPECT_EQ(shown, frames) << level;
        if (frames.empty()) continue;
        // The spacing is uneven because colons are narrower than digits: 15 between the digits of
        // a pair, 10 on either side of the first colon, and 8 and 9 after the second, where the
        // hundredths sit closer together.
        EXPECT_EQ(xs, (std::vector<float>{90, 105, 115, 125, 140, 150, 158, 167})) << level;
    }
}

TEST_F(GameUILayerTest, CounterFloatsMinusOneWhenItDropsBelowTheLastShownCount) {
    struct Case {
        int from;
        int to;
        bool floats;
    };
    // Comparing with the previous count alone does not satisfy this table: -2 to -1 is a rise and
    // still floats, while 9 to 10 and -1 to 0 do not. The count may go below zero and must then be
    // shown and stored with its sign.
    const Case cases[] = {
        {10, 9, true}, {9, 10, false}, {0, -1, true}, {-2, -1, true}, {-1, 0, false},
    };
    for (const Round round : {Round::Stage, Round::Online}) {
        GameUILayer& layer = showHud(round);
        for (const Case& c : cases) {
            // Setting the starting count can raise a float of its own, for instance when it goes
            // from 10 to 9 or below zero, so only the change to the second value is judged, after
            // a pause.
            layer.setMyMineCount(c.from);
            driver->stepSeconds(1.f);  // any earlier float has faded
            layer.setMyMineCount(c.to);
            EXPECT_EQ(layer.getMyMineLabel()->getString(), std::to_string(c.to));
            EXPECT_EQ(layer.getMyMinusLabel()->getOpacity(), c.floats ? 255 : 0)
                << c.from << " -> " << c.to;
            // The session keeps the count in two places, and both must follow the counter,
            // negative values included.
            EXPECT_EQ(GameManager::getInstance()->getLeftMine(), c.to);
            EXPECT_EQ(GameManager::getInstance()->getMyMineCount(), c.to);
        }
    }
}

TEST_F(GameUILayerTest, MinusOneSinksUnderTheCounterAndFades) {
    GameUILayer& layer = showHud(Round::Stage);
    layer.setMyMineCount(10);
    layer.setMyMineCount(9);
    const engine::Label& counter = *layer.getMyMineLabel();
    engine::Label& minus = *layer.getMyMinusLabel();
    // Sizes are read after the count has become 9, because the start position follows the counter
    // as it now stands, not the wider "10" it showed before.
    const float half = minus.getContentSize().height / 2.f;
    // Puts the centre of the "-1" on the counter's left edge and half its own height below the
    // counter's bottom edge, so the two touch without overlapping. From there it sinks by another
    // half height while it fades.
    const engine::Vec2 start{counter.getPositionX() - counter.getContentSize().width / 2.f,
                             counter.getPositionY() - counter.getContentSize().height / 2.f - half};
    EXPECT_EQ(minus.getPosition(), start);
    EXPECT_EQ(minus.getString(), "-1");
    driver->stepSeconds(0.9f);
    EXPECT_NEAR(minus.getPositionY(), start.y - half, 0.01f);
    EXPECT_EQ(minus.getOpacity(), 0);
}

TEST_F(GameUILayerTest, EnemyCounterFloatsWithoutTouchingTheSession) {
    GameUILayer& layer = showHud(Round::Online);
    // Gives the session a value of its own first. Had the opponent's counter written to the same
    // record, the last check would find 9 instead of 5.
    layer.setMyMineCount(5);
    layer.setEnemyMineCount(10);
    layer.setEnemyMineCount(9);
    EXPECT_EQ(layer.getEnemyMineLabel()->getString(), "9");
    EXPECT_EQ(layer.getEnemyMinusLabel()->getOpacity(), 255);
    EXPECT_EQ(layer.getMyMinusLabel()->getOpacity(), 0);
    EXPECT_EQ(GameManager::getInstance()->getMyMineCount(), 5);
}

TEST_F(GameUILayerTest, LostLivesBreakTheirHeartsAndTheLastEnemyLifeKeepsTheMarker) {
    GameUILayer& layer = showHud(Round::Online);
    // A negative number of lives is ignored, so the session still holds the full three.
    layer.setMyLifeAnimation(-1);
    EXPECT_EQ(GameManager::getInstance()->getMyLife(), 3);
    layer.setMyLifeAnimation(2);
    EXPECT_EQ(GameManager::getInstance()->getMyLife(), 2);
    EXPECT_THAT(takeEffects(), IsEmpty());

    // The opponent drops from three lives to one in a single call. This plays a sound and pulses
    // the marker, whereas losing an own life above was silent.
    layer.setEnemyLifeAnimation(1);
    EXPECT_THAT(takeEffects(), ElementsAre(12));
    driver->step(2);
    EXPECT_EQ(layer.getBoomSprite()->getOpacity(), 255);
    driver->stepSeconds(1.f);
    // Heart i stands for life i + 1: going from 3 lives to 2 breaks heart 2 and leaves heart 1
    // whole. A broken heart ends on the last frame of its animation and is hidden, not removed, so
    // the getters still return it.
    EXPECT_EQ(layer.getMyHeart(2)->getOpacity(), 0);
    EXPECT_EQ(layer.getMyHeart(2)->getSpriteFrameName(), "multi_heart04.png");
    EXPECT_EQ(layer.getMyHeart(1)->getOpacity(), 255);
    EXPECT_EQ(layer.getEnemyHeart(1)->getOpacity(), 0);
    EXPECT_EQ(layer.getBoomSprite()->getOpacity(), 0);  // three pulses, then hidden

    // At zero the marker does not go out after three pulses: five seconds later it is still
    // visible with one action running on it.
    layer.setEnemyLifeAnimation(0);
    driver->stepSeconds(5.f);
    EXPECT_EQ(layer.getBoomSprite()->getOpacity(), 255);
    EXPECT_EQ(layer.getBoomSprite()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(layer.getEnemyHeart(0)->getOpacity(), 0);
}

TEST_F(GameUILayerTest, ZoomIndicatorPlacesTheKnobAndFades) {
    GameUILayer& layer = showHud(Round::Stage);
    layer.setScalePanel(0.5f);
    engine::Sprite& knob = *layer.getZoomKnob();
    // The scale runs from 0 to 1 over a track of 245 units, measured at the knob's left edge. For
    // 0.5 that is 122.5, plus half the knob's width to reach its centre.
    EXPECT_FLOAT_EQ(knob.getPositionX(), 0.5f * 245.f + knob.getContentSize().width / 2.f);
    EXPECT_EQ(layer.getZoomBar()->getOpacity(), 255);
    driver->stepSeconds(1.6f);
    EXPECT_EQ(layer.getZoomBar()->getOpacity(), 0);
    EXPECT_EQ(layer.getZoomFill()->getOpacity(), 0);
    EXPECT_EQ(knob.getOpacity(), 0);
}

TEST_F(GameUILayerTest, OnlineFlagsShowOnlyValidatedCountryCodes) {
    // The code becomes part of a texture path, so anything that is not a plain country code must
    // fall back to the neutral flag. Both codes are set before the HUD is built.
    GameManager::getInstance()->setMyNationalCode("kr");
    GameManager::getInstance()->setEnemyNationalCode("../x");
    showHud(Round::Online);
    EXPECT_TRUE(imageAt(183.f, 691.f).ends_with("flag/kr.png")) << imageAt(183.f, 691.f);
    EXPECT_TRUE(imageAt(224.f, 691.f).ends_with("flag/none.png")) << imageAt(224.f, 691.f);
}

TEST_F(GameUILayerTest, ToolButtonSwitchesBetweenDigAndFlag) {
    GameUILayer& layer = showHud(Round::Stage);
    driver->tap(kToolButton);
    EXPECT_EQ(layer.getToolMode(), Tool::Flag);
    EXPECT_EQ(layer.getDigButtonTag(), GameUILayer::kTagDigButtonInFlag);
    EXPECT_EQ(layer.getDigButton()->getSpriteFrameName(), "button_flag.png");
    // Each tap gives the common button sound 0 first, then the sound of the new tool: 9 for the
    // flag, 8 for digging. takeEffects empties its list, so the later check sees only the second
    // tap.
    EXPECT_THAT(takeEffects(), ElementsAre(0, 9));
    driver->tap(kToolButton);
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);
    EXPECT_EQ(layer.getDigButton()->getSpriteFrameName(), "button_dig.png");
    EXPECT_THAT(takeEffects(), ElementsAre(0, 8));
}

TEST_F(GameUILayerTest, HintCountShowsTheStockCappedAndTheBuyFaceWhenEmpty) {
    struct Case {
        int items;
        const char* text;
        uint8_t labelOpacity;
        const char* frame;
    };
    // At zero the label keeps its text "0" but is made invisible, because the button then shows
    // its buy face. Above 99 only the label is capped; the stock itself stays 150.
    const Case cases[] = {{0, "0", 0, "buy_item.png"},
                          {3, "3", 255, "button_hint.png"},
                          {150, "99", 255, "button_hint.png"}};
    GameUILayer& layer = showHud(Round::Stage);
    for (const Case& c : cases) {
        setHints(c.items);
        driver->step();  // a changed stock is picked up on the next frame
        EXPECT_EQ(layer.getHintCountLabel()->getString(), c.text) << c.items;
        EXPECT_EQ(layer.getHintCountLabel()->getOpacity(), c.labelOpacity) << c.items;
        EXPECT_EQ(layer.getHintButton()->getSpriteFrameName(), c.frame) << c.items;
    }
}

TEST_F(GameUILayerTest, HintCountSitsInTheMiddleOfItsSlot) {
    // The slot is the darkest teal on the button's right half, the count the pure white there (the
    // magnifier's white is on the left half).
    struct Box {
        // Starts inside out, so the first pixel added sets all four edges. A right edge still at
        // -1 means no pixel was found.
        int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
        void add(int x, int y) {
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
        float centreX() const { return (left + right) / 2.f; }
        float centreY() const { return (bottom + top) / 2.f; }
    };
    GameUILayer& layer = showHud(Round::Stage);
    // One digit and two digits, because a label placed by its edge could look centred for one
    // width and be off for the other.
    for (const int items : {6, 99}) {
        SCOPED_TRACE(items);
        setHints(items);
        driver->step();
        // The pixels are read from the drawn frame, so the new count needs a step to reach the
        // label and then a draw to reach the picture.
        driver->drawFrame();
        const engine::Rect button = layer.getHintButton()->getBoundingBox();
        Box slot, count;
        // Uses the button's box directly as pixel coordinates, which holds only while the test
        // view has one pixel to a layout unit. Starting at the middle column leaves the magnifier
        // out.
        for (int y = static_cast<int>(button.getMinY()); y < button.getMaxY(); ++y) {
            for (int x = static_cast<int>(button.getMidX()); x < button.getMaxX(); ++x) {
                const engine::Color4B p = driver->readPixel(x, y);
                // Narrow colour ranges leave out the blended pixels at the edges of digits and
                // slot, so both boxes cover solid colour only. A change to the button's artwork
                // may need new limits here.
                if (p.r > 245 && p.g > 245 && p.b > 245) count.add(x, y);
                if (p.r < 40 && p.g > 100 && p.g < 120) slot.add(x, y);
            }
        }
        // Without these two checks an empty box would go on to give a centre worked out from its
        // starting values, and the failure would look like a misplaced label.
        ASSERT_GE(count.right, 0);
        ASSERT_GE(slot.right, 0);
        EXPECT_NEAR(count.centreX(), slot.centreX(), 1.5f);
        EXPECT_NEAR(count.centreY(), slot.centreY(), 1.5f);
        // Clear of the slot's edges on every side.
        EXPECT_GE(count.left - slot.left, 3);
        EXPECT_GE(slot.right - count.right, 3);
        EXPECT_GE(count.bottom - slot.bottom, 3);
        EXPECT_GE(slot.top - count.top, 3);
    }
}

TEST_F(GameUILayerTest, HintButtonSpendsTheItemWhenItArmsAndGivesItBackWhenPressedAgain) {
    setHints(1);
    GameUILayer& layer = showHud(Round::Stage);
    driver->tap(kHintButton);
    // The item is taken at the moment of arming, not when a cell is revealed, so the stock is
    // already 0 and the button has its buy face while the hint can still be taken back.
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 0);
    EXPECT_EQ(layer.getToolMode(), Tool::Hint);
    EXPECT_EQ(layer.getReturnToolMode(), Tool::Dig);
    EXPECT_EQ(layer.getDigButtonOpacity(), 100);
    EXPECT_EQ(layer.getHintButtonOpacity(), 100);
    EXPECT_EQ(layer.getHintButton()->getSpriteFrameName(), "buy_item.png");
    EXPECT_THAT(takeEffects(), ElementsAre(0, 7));

    // The tool button changes nothing while armed.
    driver->tap(kToolButton);
    // Only the common press sound, without the tool's own 8 or 9, which is how an ignored press
    // differs from a switch.
    EXPECT_THAT(takeEffects(), ElementsAre(0));
    EXPECT_EQ(layer.getToolMode(), Tool::Hint);
    EXPECT_EQ(layer.getDigButtonOpacity(), 100);
    EXPECT_EQ(layer.getDigButton()->getSpriteFrameName(), "button_dig.png");

    // A second hint press takes it back unspent; a third arms it again.
    driver->tap(kHintButton);
    EXPECT_THAT(takeEffects(), ElementsAre(0));
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);
    EXPECT_EQ(layer.getDigButtonOpacity(), 255);
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 1);
    driver->tap(kHintButton);
    EXPECT_THAT(takeEffects(), ElementsAre(0, 7));
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 0);

    // The way out after a hint has been used: tool and brightness come back as with a second
    // press, but the item is not returned. The stock of 0 at the end of the test depends on that.
    layer.returnFromHint();
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);
    EXPECT_EQ(layer.getDigButtonOpacity(), 255);

    // With no item left the press only sounds.
    driver->tap(kHintButton);
    // The same two sounds as a press that arms, so sound cannot tell the cases apart; only the
    // unchanged tool mode shows that nothing was armed.
    EXPECT_THAT(takeEffects(), ElementsAre(0, 7));
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 0);
}

TEST_F(GameUILayerTest, PressedButtonDimsUnderTheFingerAndActsOnlyWhenLiftedOnIt) {
    GameUILayer& layer = showHud(Round::Stage);
    engine::Sprite& tool = *layer.getDigButton();
    driver->touchDown(0, kToolButton);
    EXPECT_EQ(tool.getOpacity(), 100);
    // Sliding off restores the brightness but does not end the touch: coming back dims the button
    // again, and only the place where the finger lifts decides whether it acts.
    driver->touchMove(0, {240.f, 400.f});
    EXPECT_EQ(tool.getOpacity(), 255);
    driver->touchMove(0, kToolButton);
    EXPECT_EQ(tool.getOpacity(), 100);
    driver->touchMove(0, {240.f, 400.f});
    driver->touchUp(0, {240.f, 400.f});
    EXPECT_EQ(tool.getOpacity(), 255);
    EXPECT_EQ(layer.getToolMode(), Tool::Dig);
    EXPECT_THAT(takeEffects(), IsEmpty());

    // While a hint is armed the bottom buttons stay dimmed when the finger slides off.
    layer.armHint();
    driver->touchDown(0, kToolButton);
    driver->touchMove(0, {240.f, 400.f});
    EXPECT_EQ(tool.getOpacity(), 100);
    driver->touchUp(0, {240.f, 400.f});
    EXPECT_EQ(tool.getOpacity(), 100);
}

TEST_F(GameUILayerTest, BackKeyOpensThePauseMenuOnlyWithoutAnOpenPopup) {
    // A popup that takes the key and does nothing with it.
    struct Blocker : engine::ListeningLayer {};
    GameUILayer& layer = showHud(Round::Stage);
    // Several tags are tried because the HUD must yield to any child that listens for the key,
    // whatever its tag. Each blocker is removed before the next, so every press meets exactly one.
    for (const int tag : {100, 107, 108, 110, 120}) {
        auto* blocker = layer.addChild(std::make_unique<Blocker>(), 100, tag);
        driver->pressBack();
        EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagPausePopup), nullptr) << tag;
        blocker->removeFromParent();
        driver->step();
    }
    EXPECT_THAT(takeEffects(), IsEmpty());
    // A child that takes no keys leaves the key to the HUD.
    layer.addChild(std::make_unique<engine::Node>(), 100, 121);
    driver->pressBack();
    EXPECT_NE(dynamic_cast<PausePopup*>(layer.getChildByTag(GameUILayer::kTagPausePopup)), nullptr);
    EXPECT_THAT(takeEffects(), ElementsAre(0));
}

TEST_F(GameUILayerTest, FinishGameStopsTheClockStoresTheTimeAndHidesTheBottomButtons) {
    GameUILayer& layer = showHud(Round::Stage);
    layer.callback_gamestart();
    driver->stepSeconds(2.f);
    driver->tap(kPauseButton);
    ASSERT_NE(layer.getChildByTag(GameUILayer::kTagPausePopup), nullptr);
    // Read while the pause menu holds the clock, so the value cannot move before the finish and
    // can be compared exactly afterwards.
    const float played = layer.getPlayTime();

    // Finishing has to close the open pause menu itself. That closing would normally resume the
    // round, so the clock must be barred from restarting before the menu goes.
    layer.finishGame(0.f);
    driver->stepSeconds(1.f);
    // Closing the pause menu does not set the clock going again.
    EXPECT_EQ(layer.getChildByTag(GameUILayer::kTagPausePopup), nullptr);
    EXPECT_FALSE(layer.isClockRunning());
    EXPECT_FLOAT_EQ(layer.getPlayTime(), played);
    EXPECT_FLOAT_EQ(PlayerInfo::getInstance()->getClearTime(), played);
    EXPECT_EQ(layer.getDigButtonOpacity(), 0);
    EXPECT_EQ(layer.getHintButtonOpacity(), 0);

    // Continuing undoes the finish: the clock goes on from the time already played instead of from
    // zero, and the hidden buttons return.
    layer.setContinue();
    driver->stepSeconds(1.f);
    EXPECT_GT(layer.getPlayTime(), played);
    EXPECT_EQ(layer.getDigButtonOpacity(), 255);
    EXPECT_EQ(layer.getHintButtonOpacity(), 255);
}

// Searches all descendants but not the root itself, and compares whole texts, so looking for "9"
// does not match a label reading "19".
bool showsText(const engine::Node& root, const std::string& text) {
    for (const engine::Node* child : root.getChildren()) {
        const auto* label = dynamic_cast<const engine::Label*>(child);
        if ((label && label->getString() == text) || showsText(*child, text)) return true;
    }
    return false;
}

// Counts through the whole tree below the root, since a popup may nest its sprites at any depth.
int countFrames(const engine::Node& root, const std::string& frame) {
    int count = 0;
    for (const engine::Node* child : root.getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        if (sprite && sprite->getSpriteFrameName() == frame) ++count;
        count += countFrames(*child, frame);
    }
    return count;
}

// The result popup is handed the counter and lives the HUD showed last; it reads none of them
// back from the session's record.
TEST_F(GameUILayerTest, TheResultPopupShowsTheRoundAsTheHudShowedIt) {
    GameUILayer& layer = showHud(Round::Online);
    layer.setMyMineCount(4);
    layer.setMyLifeAnimation(1);
    // The session is deliberately made to disagree with the HUD, 9 mines against 4 and 3 lives
    // against 1. A popup reading the session would show a "9" and draw six hearts instead of four.
    GameManager::getInstance()->setMyMineCount(9);
    GameManager::getInstance()->setMyLife(3);
    GameManager::getInstance()->setEnemyMineCount(6);

    layer.finishGame(0.f);

    const auto* result =
        dynamic_cast<GameOverPopup*>(layer.getChildByTag(GameUILayer::kTagResultPopup));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getResult().minesLeft, 4);
    EXPECT_EQ(result->getResult().myLives, 1);
    EXPECT_TRUE(showsText(*result, "4"));
    EXPECT_FALSE(showsText(*result, "9"));
    EXPECT_EQ(countFrames(*result, "multi_heart.png"), 1 + 3)
        << "one own heart, three of the opponent's";
}

TEST_F(GameUILayerTest, OnlineFinishKeepsTheStoredClearTime) {
    // An online round has no clock, so storing its play time would wipe the 12 seconds left by an
    // earlier timed round. The buttons are hidden all the same.
    PlayerInfo::getInstance()->setClearTime(12.f);
    GameUILayer& layer = showHud(Round::Online);
    layer.finishGame(0.f);
    EXPECT_FLOAT_EQ(PlayerInfo::getInstance()->getClearTime(), 12.f);
    EXPECT_EQ(layer.getDigButtonOpacity(), 0);
}

}  // namespace
