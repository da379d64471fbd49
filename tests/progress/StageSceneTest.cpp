// The stage list: where it opens, which stages are open, cleared or locked, scrolling by drag,
// fling and wheel with its two ends, relabelling without a jump, and the touch that starts a
// stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/director.h"
#include "engine/sprite.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/SpriteBatchNumber.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/progress/StageUILayer.h"
#include "game/storage/SoundManager.h"
#include "tests/progress/ModeScreenTest.h"

namespace {

// Columns by stage, in a cycle of two rows: four stages run left to right, the next four run back.
// Stage 11 has index (11 - 1) % 8 = 2, so x = 295; stage 13 has index 4, so x = 405.
constexpr std::array<float, 8> kColumns{75, 185, 295, 405, 405, 295, 185, 75};
constexpr int kButtonSound = static_cast<int>(SOUND_LIST::BUTTON);

// The tests drive the real scene with touches, wheel and steps, then read the outcome from the
// list's slots, the host messages in link and the sounds from takeEffects.
class StageSceneTest : public ModeScreenTest {
  protected:
    // Progress is seeded before the scene is made, since the opening row and the marks depend on
    // it. The opening message and any sounds are then dropped, so a test sees just what its own
    // input causes.
    StageScene& open(int clearLevel) {
        seedProgress(clearLevel);
        driver->runScene(StageScene::scene());
        // A full screen is shown.
        EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kScreenShown});
        link.clear();
        takeEffects();
        return list();
    }
    StageScene& list() const { return *dynamic_cast<StageScene*>(driver->findByName("stageList")); }
    // A stage has a box just while one of the slots holds it, so ask for stages near the row the
    // list has scrolled to.
    const engine::Sprite& box(int stage) const {
        const StageScene::Item* item = list().findStage(stage);
        EXPECT_NE(item, nullptr) << "stage " << stage << " has no slot";
        return *item->box;
    }
    engine::Vec2 onScreen(int stage) const { return screenCentre(box(stage)); }

    // Every shown box sits in its stage's column, and the shown boxes of a row share one y.
    void expectColumnsKept() const {
        for (int slot = 0; slot < StageScene::kSlotCount; ++slot) {
            const StageScene::Item& item = list().getItem(slot);
            // Slots can also hold numbers below 1 or above the last stage. Those are hidden, and
            // skipping them keeps the index below within 0 to 7: stage 0 would give -1.
            if (!item.box->isVisible()) continue;
            EXPECT_EQ(item.box->getPositionX(), kColumns[(item.stage - 1) % 8])
                << "stage " << item.stage;
        }
    }
};

TEST_F(StageSceneTest, OpensAtTheFirstStageNotYetCleared) {
    struct Case {
        int clearLevel;
        int index;
        float position;
        // What is left of position once the index has taken out whole rows of 140: for clear level
        // 10, -210 + 2 * 140 = 70.
        float offset;
        int firstOpen;  // lowest stage not cleared
        float firstOpenY;
    };
    // The numbers fit y = 70 + row * 140 + position, with four stages to a row and rows counted
    // from 0. Stage 11 is in row 2: 70 + 280 - 210 = 140. Stage 991 is in row 247: 70 + 34580 -
    // 34320 = 330. Positions 0 and -34320 are the two ends of the list.
    const Case cases[] = {
        {0, 4, 0.f, 0.f, 1, 70.f},
        {10, 6, -210.f, 70.f, 11, 140.f},
        {990, 249, -34320.f, -20.f, 991, 330.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearLevel);
        StageScene& stages = open(c.clearLevel);
        EXPECT_EQ(stages.getScrollIndex(), c.index);
        EXPECT_EQ(stages.getScrollPosition(), c.position);
        EXPECT_EQ(stages.getOffset(), c.offset);
        EXPECT_EQ(box(c.firstOpen).getPositionY(), c.firstOpenY);
        expectColumnsKept();
    }
    // At the end no box above stage 1000 is shown, and stage 1000 is at its highest place.
    for (int slot = 0; slot < StageScene::kSlotCount; ++slot) {
        const StageScene::Item& item = list().getItem(slot);
        if (item.stage > PlayerInfo::kMaxLevel) {
            EXPECT_FALSE(item.box->isVisible()) << item.stage;
        }
    }
    // Stage 1000 is in row 249, the last: 70 + 34860 - 34320 = 610.
    EXPECT_EQ(box(1000).getPositionY(), 610.f);
    EXPECT_FALSE(list().getTutorialMarker()->isVisible());
}

TEST_F(StageSceneTest, MarksClearedOpenAndLockedStages) {
    struct Mark {
        int stage;
        const char* frame;
        bool lock;
        bool clearTag;
    };
    // With clear level 10, stages up to 10 carry the clear tag, 11 is open without one, and the
    // lock shows from 12 on. Cleared and open stages share a frame, so the tag alone tells them
    // apart.
    const Mark marks[] = {
        {1, "box_orange.png", false, true},   {10, "box_orange.png", false, true},
        {11, "box_orange.png", false, false}, {12, "box_gray.png", true, false},
        {40, "box_gray.png", true, false},
    };
    open(10);
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.stage);
        const StageScene::Item& item = *list().findStage(mark.stage);
        EXPECT_EQ(item.box->getSpriteFrameName(), mark.frame);
        EXPECT_EQ(item.lock->isVisible(), mark.lock);
        EXPECT_EQ(item.clearTag->isVisible(), mark.clearTag);
        EXPECT_EQ(item.number->getText(), std::to_string(mark.stage));
    }

    open(0);
    EXPECT_EQ(box(1).getSpriteFrameName(), "box_orange.png");
    EXPECT_FALSE(list().findStage(1)->lock->isVisible());
    EXPECT_TRUE(list().findStage(2)->lock->isVisible());
    ASSERT_TRUE(list().getTutorialMarker()->isVisible());
    // The marker stands in stage 1's column, 34 above its box at y 70.
    EXPECT_EQ(list().getTutorialMarker()->getPosition(), (engine::Vec2{75, 104}));
    // Nothing of the path or the boxes below stage 1.
    for (int slot = 0; slot < StageScene::kSlotCount; ++slot) {
        const StageScene::Item& item = list().getItem(slot);
        if (item.stage >= 1) continue;
        EXPECT_FALSE(item.box->isVisible());
        for (engine::Sprite* line : item.lines) {
            // Entries of lines may be null. A line that belongs to a slot below stage 1 may still
            // show, provided it lies no lower than stage 1's row at y 70.
            if (line) {
                EXPECT_TRUE(!line->isVisible() || line->getPositionY() >= 70.f);
            }
        }
    }
}

TEST_F(StageSceneTest, ATouchOnAnOpenStageStartsItAndALockedOneDoesNothing) {
    open(10);
    driver->touchDown(0, onScreen(12));
    EXPECT_EQ(list().getSelectedBox(), nullptr);
    driver->touchUp(0, onScreen(12));
    // A round starts on a step after the release, so without this step the check below would pass
    // whatever the touch did.
    driver->step();
    EXPECT_FALSE(inRound());
    EXPECT_TRUE(takeEffects().empty());

    const engine::Vec2 at = onScreen(11);
    driver->touchDown(0, at);
    ASSERT_EQ(list().getSelectedBox(), &box(11));
    EXPECT_EQ(box(11).getColor(), StageScene::kSelectedTint);
    // A shift of 12 on both axes keeps the selection; the next test shifts by 30 and loses it.
    driver->touchMove(0, at + engine::Vec2{12, -12});  // within the tolerance
    EXPECT_EQ(list().getSelectedBox(), &box(11));
    driver->touchUp(0, at);
    // The sound comes with the release itself, before the step that changes the scene.
    EXPECT_EQ(takeEffects(), std::vector<int>{kButtonSound});
    driver->step();
    ASSERT_TRUE(inRound());
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 11);
    EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kStageMode);
}

TEST_F(StageSceneTest, ATouchThatMovesFurtherScrollsAndStartsNothing) {
    open(10);
    const engine::Vec2 at = onScreen(11);
    driver->touchDown(0, at);
    driver->touchMove(0, at + engine::Vec2{0, -30});
    EXPECT_EQ(list().getSelectedBox(), nullptr);
    EXPECT_EQ(box(11).getColor(), engine::Color3B::kWhite);
    driver->touchMove(0, at + engine::Vec2{0, -60});
    // The finger returns to where it began, so the release is at the point that would have started
    // stage 11. A selection dropped by moving must not come back.
    driver->touchMove(0, at);
    driver->touchUp(0, at);
    driver->step();
    EXPECT_FALSE(inRound());
    EXPECT_TRUE(takeEffects().empty());
}

TEST_F(StageSceneTest, DraggingPastEitherEndDoesNotMoveTheList) {
    struct Case {
        int clearLevel;
        float dy;  // up shows lower stages, down shows higher ones
        float position;
    };
    // Both cases begin at an end and pull beyond it: position follows the finger, so 150 up would
    // raise it from 0 to 150, and 150 down would take it below -34320.
    for (const Case& c : {Case{0, 150.f, 0.f}, Case{990, -150.f, -34320.f}}) {
        SCOPED_TRACE(c.clearLevel);
        StageScene& stages = open(c.clearLevel);
        const int stage = c.clearLevel + 1;
        const float y = box(stage).getPositionY();
        driver->drag({240, 300}, {240, 300 + c.dy}, 10);
        driver->stepSeconds(1.f);
        EXPECT_EQ(stages.getScrollPosition(), c.position);
        EXPECT_EQ(box(stage).getPositionY(), y);
    }
}

TEST_F(StageSceneTest, AFlingGlidesSlowerEachFrameAndRelabelsWithoutAJump) {
    StageScene& stages = open(10);
    driver->touchDown(0, {240, 500});
    // The moves are -30, -30, -40 and -40. The release at the last point adds no move, so the
    // glide starts at -40 a frame.
    for (float y : {470.f, 440.f, 400.f, 360.f}) driver->touchMove(0, {240, y});
    driver->touchUp(0, {240, 360});
    float velocity = stages.getVelocity();
    ASSERT_EQ(velocity, -40.f);

    // Follow stage 13 as the list glides towards the higher stages.
    const int startIndex = stages.getScrollIndex();
    float y = box(13).getPositionY();
    // A step first moves the list by the velocity it already had and then slows it, so the saved
    // velocity is compared with the movement before it is renewed.
    while (stages.getVelocity() != 0.f) {
        const float position = stages.getScrollPosition();
        driver->step();
        // Neighbouring rows run in opposite directions, so a slot relabelled by one row must
        // change its column too: stage 9 is at 75, stage 13 at 405.
        expectColumnsKept();
        EXPECT_FLOAT_EQ(stages.getScrollPosition(), position + velocity);
        // A relabel that did not make up for the shift of its row would show here as a jump of
        // 140.
        EXPECT_NEAR(box(13).getPositionY(), y + velocity, 1e-3f);
        y = box(13).getPositionY();
        const float next = velocity * StageScene::kGlideFactor;
        // Below a speed of 1 the velocity becomes exactly 0, which is also what ends this loop.
        EXPECT_FLOAT_EQ(stages.getVelocity(), std::fabs(next) < 1.f ? 0.f : next);
        velocity = stages.getVelocity();
    }
    // Proves that the index changed during the glide, so the loop above did cover a relabel.
    EXPECT_GT(stages.getScrollIndex(), startIndex);
    EXPECT_EQ(stages.getOffset(),
              stages.getScrollPosition() - (4 - stages.getScrollIndex()) * StageScene::kRowHeight);
}

TEST_F(StageSceneTest, AFlingStopsAtOnceAtEitherEnd) {
    struct Case {
        int clearLevel;
        float dy;
        float position;
    };
    for (const Case& c : {Case{4, 200.f, 0.f}, Case{986, -200.f, -34320.f}}) {
        SCOPED_TRACE(c.clearLevel);
        StageScene& stages = open(c.clearLevel);
        driver->drag({240, 300}, {240, 300 + c.dy}, 5);
        driver->stepSeconds(0.5f);
        EXPECT_EQ(stages.getScrollPosition(), c.position);
        EXPECT_EQ(stages.getVelocity(), 0.f);
        const float y = box(c.clearLevel + 1).getPositionY();
        driver->step();
        EXPECT_EQ(box(c.clearLevel + 1).getPositionY(), y);
        expectColumnsKept();
    }
}

TEST_F(StageSceneTest, TheWheelScrollsTowardsTheHigherStagesAndBack) {
    StageScene& stages = open(10);
    const float start = stages.getScrollPosition();
    driver->wheel({240, 400}, 3);
    driver->stepSeconds(1.f);
    EXPECT_LT(stages.getScrollPosition(), start - 2 * StageScene::kRowHeight);
    // This asks for more than the way back, so the list has to stop at 0, where stage 1 is.
    driver->wheel({240, 400}, -10);
    driver->stepSeconds(2.f);
    EXPECT_EQ(stages.getScrollPosition(), 0.f);
    expectColumnsKept();
    EXPECT_TRUE(takeEffects().empty());
}

TEST_F(StageSceneTest, BackReturnsToTheMenuAfterTellingTheHost) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        open(10);
        if (key) {
            driver->pressBack();
        } else {
            auto* frame = dynamic_cast<StageUILayer*>(driver->findByName("stageFrame"));
            driver->tap(screenCentre(*frame->getBackButton()));
        }
        EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kToMainMenu});
        EXPECT_EQ(takeEffects(), key ? std::vector<int>{} : std::vector<int>{kButtonSound});
        // A second press while the screen is already leaving; the count at the end shows that it
        // sends nothing more to the host.
        driver->pressBack();
        driver->stepSeconds(0.3f);
        EXPECT_NE(driver->findByName("stageList"), nullptr);
        driver->stepSeconds(0.2f);
        EXPECT_EQ(driver->findByName("stageList"), nullptr);
        EXPECT_TRUE(inMainMenu());
        // Told once, however often back was pressed.
        const std::vector<int> sent = link.numbers();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), host_out::kToMainMenu);
        // Other messages may follow the first one, so just this number is counted.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), host_out::kToMainMenu), 1);
    }
}

}  // namespace
