// SpriteBatchNumber: digit frames and their centred layout, rebuilds, shifts and glides, all in a
// batch node over the game's atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/hud/SpriteBatchNumber.h"
#include "tests/hud/HudTest.h"

namespace {

// Checks the digit sprites a SpriteBatchNumber creates: their frames, places, order and movement.
// The number node is a child of the scene, while its digits are children of the shared batch node,
// so the tests reach them through getDigitSprites. make builds a number at (100, 200) unless told
// otherwise, and frames and xs turn its digits into lists that can be compared in one step.
constexpr float kWidth = 21.f;
constexpr float kHeight = 31.f;
constexpr int kZOrder = 150;

class SpriteBatchNumberTest : public HudTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the batch needs the atlas and runScene needs the
        // driver.
        HudTest::SetUp();
        auto scene = std::make_unique<engine::Scene>();
        batch = scene->addChild(engine::SpriteBatchNode::create("main.png", 600));
        // Both raw pointers are taken before the scene moves into the driver, and they stay usable
        // while that scene runs.
        root = scene.get();
        driver->runScene(std::move(scene));
    }

    SpriteBatchNumber& make(int value, engine::Vec2 at = {100, 200}) {
        return *root->addChild(
            SpriteBatchNumber::create(value, at.x, at.y, kWidth, kHeight, kZOrder, "num", batch),
            30);
    }

    static std::vector<std::string> frames(const SpriteBatchNumber& number) {
        std::vector<std::string> names;
        for (engine::Sprite* digit : number.getDigitSprites()) {
            names.push_back(digit->getSpriteFrameName());
        }
        return names;
    }
    static std::vector<float> xs(const SpriteBatchNumber& number) {
        std::vector<float> result;
        for (engine::Sprite* digit : number.getDigitSprites()) {
            result.push_back(digit->getPositionX());
        }
        return result;
    }

    engine::Node* root = nullptr;
    engine::SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchNumberTest, DrawsEachDigitCentredOnThePosition) {
    struct Case {
        int value;
        std::vector<std::string> frames;
        std::vector<float> xs;
    };
    // With n digits, digit i is centred at 100 + (i - (n - 1) / 2) * 21. For 42 this gives 100 -
    // 10.5 = 89.5 and 110.5; for 407 it gives 79, 100 and 121. A negative value is shown as 0.
    // These values are exact in float, so the lists can be compared for equality.
    const Case cases[] = {
        {0, {"num00.png"}, {100.f}},
        {-5, {"num00.png"}, {100.f}},
        {42, {"num04.png", "num02.png"}, {89.5f, 110.5f}},
        {407, {"num04.png", "num00.png", "num07.png"}, {79.f, 100.f, 121.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SpriteBatchNumber& number = make(c.value);
        EXPECT_EQ(frames(number), c.frames);
        EXPECT_EQ(xs(number), c.xs);
        for (engine::Sprite* digit : number.getDigitSprites()) {
            EXPECT_EQ(digit->getParent(), batch);
            EXPECT_EQ(digit->getTag(), SpriteBatchNumber::kDigitTag);
            EXPECT_EQ(digit->getOpacity(), SpriteBatchNumber::kDigitOpacity);
            EXPECT_EQ(digit->getLocalZOrder(), kZOrder);
            EXPECT_EQ(digit->getPositionY(), 200.f);
        }
    }
}

TEST_F(SpriteBatchNumberTest, RebuildReplacesTheDigitsAndShowsThemAgain) {
    SpriteBatchNumber& number = make(12);
    const std::vector<engine::Sprite*> before = number.getDigitSprites();
    number.setVisibleNum(false);
    EXPECT_FALSE(before[0]->isVisible());

    // The value stays 12, yet the digits are built anew: they are visible again after
    // setVisibleNum(false) and take the new z order 160.
    number.setNum(12, 160);
    ASSERT_EQ(number.getDigitSprites().size(), 2u);
    for (engine::Sprite* digit : number.getDigitSprites()) {
        EXPECT_TRUE(digit->isVisible());
        EXPECT_EQ(digit->getLocalZOrder(), 160);
        // The old pointers serve only for comparing addresses here; they must not be dereferenced
        // after the rebuild.
        EXPECT_NE(digit, before[0]);
        EXPECT_NE(digit, before[1]);
    }
    // The children are counted after a frame has run, by when the old digits must have left the
    // batch.
    driver->step();
    // Only the new digits are left in the batch.
    EXPECT_EQ(batch->getChildrenCount(), 2u);
}

// Empty text yields no digits. In "1-2" the sign still takes up a place: three characters give 79,
// 100 and 121, and only the middle one has no sprite.
TEST_F(SpriteBatchNumberTest, TextThatIsNoNumberShowsNothingWrong) {
    auto& empty = *root->addChild(
        SpriteBatchNumber::create("", 100, 200, kWidth, kHeight, kZOrder, "num", batch));
    EXPECT_TRUE(empty.getDigitSprites().empty());
    auto& mixed = *root->addChild(
        SpriteBatchNumber::create("1-2", 100, 200, kWidth, kHeight, kZOrder, "num", batch));
    // The sign has no frame: a gap where it would be, the digits in their places.
    EXPECT_EQ(xs(mixed), (std::vector<float>{79.f, 121.f}));
}

TEST_F(SpriteBatchNumberTest, ShiftsByTheChangeOfPositionOnly) {
    SpriteBatchNumber& number = make(42);
    number.setPositionNum({110, 250});
    // The digits move by the difference from the last position. The first call adds (10, 50),
    // turning 89.5 into 99.5; repeating it adds nothing.
    number.setPositionNum({110, 250});
    EXPECT_EQ(xs(number), (std::vector<float>{99.5f, 120.5f}));
    EXPECT_EQ(number.getDigitSprites()[0]->getPositionY(), 250.f);
}

TEST_F(SpriteBatchNumberTest, AGlideStartedDuringAnotherAimsFromTheInFlightPlace) {
    SpriteBatchNumber& number = make(7);
    engine::Sprite* digit = number.getDigitSprites()[0];
    number.moveTo(1.f, engine::Vec2{100, 260});
    // The number's own position jumps to the target at once, while the digit is still on its way
    // there.
    EXPECT_EQ(number.getNumPosition(), (engine::Vec2{100, 260}));
    driver->stepSeconds(0.5f);
    const float midway = digit->getPositionY();
    ASSERT_GT(midway, 200.f);
    ASSERT_LT(midway, 260.f);

    // The shift is taken from the first target, 300 - 260 = 40, and added to where the digit is
    // now. From a midway of 230 it would end at 270, not at 300.
    number.moveTo(1.f, 100, 300);
    // The first glide is not stopped, so both run together for its remaining half second.
    EXPECT_EQ(digit->getNumberOfRunningActions(), 2u);
    driver->stepSeconds(1.1f);
    // The second glide aimed at midway + 40 and ends after the first.
    EXPECT_NEAR(digit->getPositionY(), midway + 40.f, 0.5f);
    EXPECT_EQ(digit->getNumberOfRunningActions(), 0u);
}

}  // namespace
