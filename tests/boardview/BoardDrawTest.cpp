// Drawing the board: every cell in one call, everything inside the fixed window of the
// cell area at rest, and faces that follow the state on the next frame.
#include <gtest/gtest.h>

#include "tests/boardview/RoundFixture.h"
#include "tests/render/RecordingRenderer.h"

namespace {

using roundtest::RoundTest;

TEST_F(RoundTest, TheWholeBoardIsThreeCallsInsideTheCellArea) {
    struct Case {
        const char* board;
        bool timeAttack;
        int level;
        float cellAreaHeight;
    };
    const Case cases[] = {
        {"stage 4, 6 x 8", false, 4, 584.f},
        {"board 13, 60 x 78", true, 13, 569.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        GameScene& shown = c.timeAttack ? timeAttack(c.level) : stage(c.level);
        RecordingRenderer renderer;
        shown.visit(renderer, hud().getNodeToWorldTransform(), 255);

        // Inside the window: the board colour, the white backdrop, and one quad of the picture
        // of all cells.
        EXPECT_EQ(renderer.order, "cdddc");
        ASSERT_EQ(renderer.draws.size(), 3u);
        EXPECT_EQ(renderer.draws[2].indices.size(), 6u);
        ASSERT_NE(renderer.draws[2].texture, nullptr);
        EXPECT_TRUE(renderer.draws[2].texture->isCanvas());

        const auto& clips = renderer.clips;
        ASSERT_EQ(clips.size(), 2u);
        ASSERT_TRUE(clips[0].has_value());
        EXPECT_NEAR(clips[0]->origin.x, 21.f, 0.01f);
        EXPECT_NEAR(clips[0]->origin.y, 369.f - c.cellAreaHeight / 2, 0.05f);
        EXPECT_NEAR(clips[0]->size.width, 438.f, 0.01f);
        EXPECT_NEAR(clips[0]->size.height, c.cellAreaHeight, 0.05f);
        EXPECT_FALSE(clips[1].has_value());
    }
}

// The board colour shows nowhere inside the window at rest: cells and backdrop cover it.
TEST_F(RoundTest, TheBoardColourStaysOutsideTheWindowAtRest) {
    stage(4);
    driver->drawFrame();
    const engine::Color4B boardColour{246, 131, 131, 255};
    for (int x = 21; x < 459; ++x) {
        for (int y = 77; y < 661; ++y) {
            ASSERT_NE(driver->readPixel(x, y), boardColour) << x << "," << y;
        }
    }
}

TEST_F(RoundTest, ToolModeReskinsClosedCellsOnTheNextFrame) {
    GameScene& shown = stage(4);
    shown.rules().checkFlag(0, 0);
    driver->step();

    hud().setFlag();
    EXPECT_EQ(frameOf(1, 0), "block000.png");
    driver->step();
    EXPECT_EQ(frameOf(1, 0), "block_flag2.png");
    EXPECT_EQ(frameOf(0, 0), "block_flag.png");

    hud().setDig();
    driver->step();
    EXPECT_EQ(frameOf(1, 0), "block000.png");
    EXPECT_EQ(frameOf(0, 0), "block_flag.png");
}

}  // namespace
