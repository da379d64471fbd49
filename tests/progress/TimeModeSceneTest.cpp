// The time-attack screen: class frames by best time, the master's lock and its popup, the
// master's best time in digits, and the touches that start a class's board or go back.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/AlertMasterModePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/TimeModeScene.h"
#include "game/storage/SoundManager.h"
#include "tests/progress/ModeScreenTest.h"

namespace {

// Effects are recorded as plain ints, so the enum value is converted once here to be comparable
// with what takeEffects() returns.
constexpr int kButtonSound = static_cast<int>(SOUND_LIST::BUTTON);

// Each test goes through open(), which stores the times, runs the scene, expects exactly one
// kScreenShown and then empties both recordings, so that later checks see just what the test
// itself caused. screen() and popup() look the nodes up afresh on each call. A reference returned
// by open() belongs to that scene and must not be used after the next open().
class TimeModeSceneTest : public ModeScreenTest {
  protected:
    TimeModeScene& open(std::vector<float> bestTimes) {
        seedProgress(0, std::move(bestTimes));
        driver->runScene(TimeModeScene::scene());
        EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kScreenShown});
        link.clear();
        takeEffects();
        return screen();
    }
    TimeModeScene& screen() const {
        // The result is dereferenced at once, so this may be called only while the time-attack
        // scene is running. Tests that leave it ask the driver by name instead.
        return *dynamic_cast<TimeModeScene*>(driver->findByName("timeMode"));
    }
    AlertMasterModePopup* popup() const {
        // Gives null when no popup is open, as a dynamic_cast of a null pointer is null. The tests
        // use that to tell open from closed.
        return dynamic_cast<AlertMasterModePopup*>(
            screen().getChildByTag(TimeModeScene::kTagAlertPopup));
    }
    void tapButton(int tag) { driver->tap(screenCentre(*screen().getButton(tag))); }
};

TEST_F(TimeModeSceneTest, FramesShowWhichClassesHaveABestTime) {
    struct Case {
        std::vector<float> times;
        std::vector<std::string> frames;  // c, b, a, master
        bool locked;
    };
    // Frames ending in 01 mark a class with a best time. The lock depends on classes c, b and a
    // alone: in the third case the master has no time, a stored 0 counting as none, yet the lock
    // is gone.
    const Case cases[] = {
        {{-1, -1, -1, -1},
         {"class_c00.png", "class_b00.png", "class_a00.png", "class_master00.png"},
         true},
        {{50, 70, -1, -1},
         {"class_c01.png", "class_b01.png", "class_a00.png", "class_master00.png"},
         true},
        {{50, 70, 90, 0},
         {"class_c01.png", "class_b01.png", "class_a01.png", "class_master00.png"},
         false},
        {{50, 70, 90, 95.5f},
         {"class_c01.png", "class_b01.png", "class_a01.png", "class_master01.png"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.times));
        TimeModeScene& layer = open(c.times);
        for (int i = 0; i < 4; ++i) {
            // The button tags run on from kTagClassC in the order c, b, a, master, the same order
            // as the stored times.
            EXPECT_EQ(layer.getButton(TimeModeScene::kTagClassC + i)->getSpriteFrameName(),
                      c.frames[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(layer.getMasterLock() != nullptr, c.locked);
        if (c.locked) {
            // The lock is a child of the master button, so it moves along with it.
            EXPECT_EQ(layer.getMasterLock()->getParent(),
                      layer.getButton(TimeModeScene::kTagMaster));
        }
    }
}

TEST_F(TimeModeSceneTest, TheMastersBestTimeIsDrawnInDigits) {
    TimeModeScene& layer = open({50, 70, 90, 95.5f});
    // 95.5 seconds are one minute and 35.50 seconds, which gives eight characters. Each has a
    // sprite of its own, and the dot before the hundredths uses the second colon frame.
    EXPECT_EQ(layer.getMasterTimeText(), "01:35.50");
    const std::vector<std::string> frames = {"num_y0.png", "num_y1.png", "num_y_colon0.png",
                                             "num_y3.png", "num_y5.png", "num_y_colon1.png",
                                             "num_y5.png", "num_y0.png"};
    const auto& sprites = layer.getMasterTimeSprites();
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_NE(sprites[i], nullptr);
        EXPECT_EQ(sprites[i]->getSpriteFrameName(), frames[i]);
    }
    EXPECT_EQ(sprites[0]->getPosition(), (engine::Vec2{272, 64}));
    EXPECT_EQ(sprites[1]->getScale(), 1.f);
    // The last two digits, the hundredths, are drawn smaller than the minutes and seconds.
    EXPECT_EQ(sprites[6]->getScale(), 0.8f);
    EXPECT_EQ(sprites[7]->getPosition(), (engine::Vec2{373, 63}));

    for (float none : {0.f, -1.f}) {
        TimeModeScene& without = open({50, 70, 90, none});
        EXPECT_TRUE(without.getMasterTimeText().empty()) << none;
        EXPECT_EQ(without.getMasterTimeSprites()[0], nullptr) << none;
    }
    // 6000 seconds would be 100 minutes, too many for two digits, so the text stops at 99:99.99.
    // The second value stays below that: 59 minutes are 3540 seconds, leaving 59.25.
    EXPECT_EQ(TimeModeScene::formatBestTime(6000.f), "99:99.99");
    EXPECT_EQ(TimeModeScene::formatBestTime(3599.25f), "59:59.25");
}

TEST_F(TimeModeSceneTest, AClassTouchStartsItsBoard) {
    struct Case {
        int tag;
        int level;
    };
    for (const Case& c :
         {Case{TimeModeScene::kTagClassC, 10}, Case{TimeModeScene::kTagClassB, 11},
          Case{TimeModeScene::kTagClassA, 12}, Case{TimeModeScene::kTagMaster, 13}}) {
        SCOPED_TRACE(c.level);
        // The scene is opened again for each class because the touch before it has left for a
        // round. With times in c, b and a the master is open although it has none itself.
        open({50, 70, 90, -1});
        tapButton(c.tag);
        // One touch plays the button sound twice, so a change that drops either one shows here.
        EXPECT_EQ(takeEffects(), (std::vector<int>{kButtonSound, kButtonSound}));
        ASSERT_TRUE(inRound());
        // The classes start as levels 10 to 13. The level alone does not make a time attack, so
        // the game mode is checked with it.
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.level);
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kTimeAttackMode);
    }
}

TEST_F(TimeModeSceneTest, ALockedMasterOpensThePopupInsteadOfARound) {
    // Class a has no time, which is enough to keep the master locked.
    open({50, 70, -1, -1});
    tapButton(TimeModeScene::kTagMaster);
    EXPECT_FALSE(inRound());
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<int>{kButtonSound});

    // Inside the panel but off the OK button: nothing.
    driver->tap(240, 400);
    ASSERT_NE(popup(), nullptr);
    // Outside the panel, on class c: the popup closes and swallows the touch.
    tapButton(TimeModeScene::kTagClassC);
    // The popup is looked for after one more step, so that its removal has a frame to take place.
    driver->step();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(inRound());

    tapButton(TimeModeScene::kTagMaster);
    ASSERT_NE(popup(), nullptr);
    driver->tap(screenCentre(*popup()->getOkButton()));
    driver->step();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(inRound());
}

TEST_F(TimeModeSceneTest, TheLockPopupStampsOnlyTheClassesWithATime) {
    struct Case {
        std::vector<float> times;
        size_t stamps;
    };
    for (const Case& c : {Case{{-1, -1, -1, -1}, 0}, Case{{50, -1, 90, -1}, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(c.times));
        open(c.times);
        tapButton(TimeModeScene::kTagMaster);
        ASSERT_NE(popup(), nullptr);
        std::vector<float> stampedRows;
        // A std::function, because the lambda has to call itself through the captured name. It
        // walks the whole tree, so the stamps are found however deep they sit in the popup.
        std::function<void(const engine::Node&)> collect = [&](const engine::Node& node) {
            for (const engine::Node* child : node.getChildren()) {
                auto* sprite = dynamic_cast<const engine::Sprite*>(child);
                if (sprite && sprite->getSpriteFrameName() == "clear.png") {
                    stampedRows.push_back(sprite->getPositionY());
                }
                collect(*child);
            }
        };
        collect(*popup());
        EXPECT_EQ(stampedRows.size(), c.stamps);
        if (c.stamps == 2) {
            // Classes c and a: the top and bottom rows.
            EXPECT_THAT(stampedRows, ::testing::UnorderedElementsAre(385.f, 200.f));
        }
    }
}

TEST_F(TimeModeSceneTest, TheBackKeyClosesThePopupFirstThenLeaves) {
    open({-1, -1, -1, -1});
    tapButton(TimeModeScene::kTagMaster);
    ASSERT_NE(popup(), nullptr);
    // Drops the sound of the tap that opened the popup, so the one checked below belongs to the
    // back key.
    takeEffects();
    driver->pressBack();
    driver->step();
    EXPECT_EQ(popup(), nullptr);
    // While the popup is open the back key must not reach the screen below, or the host would be
    // told to leave.
    EXPECT_TRUE(link.numbers().empty());
    EXPECT_EQ(takeEffects(), std::vector<int>{kButtonSound});

    driver->pressBack();
    EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kToMainMenu});
    EXPECT_EQ(takeEffects(), std::vector<int>{kButtonSound});
    // The host hears of the way back at once, but the screen stays for a while: it is still there
    // after 0.3 seconds and gone after 0.5.
    driver->stepSeconds(0.3f);
    EXPECT_NE(driver->findByName("timeMode"), nullptr);
    driver->stepSeconds(0.2f);
    EXPECT_EQ(driver->findByName("timeMode"), nullptr);
    EXPECT_TRUE(inMainMenu());
}

}  // namespace
