// The board's cached picture: repainting only the changed cells (also those changed while the
// board was zoomed in) gives what painting every cell gives, a cell changed while the zoomed
// board stands still shows at once, the picture stays at the rest size and the face sheet is as
// fine as the zoom needs, and zoomed in only the cells in view are drawn, from that sheet.
#include <gtest/gtest.h>

#include <vector>

#include "game/board/BoardCache.h"
#include "tests/boardview/RoundFixture.h"
#include "tests/render/RecordingRenderer.h"

namespace {

using roundtest::RoundTest;

// The cell area of board 13 at rest, in the pixels of the 480 x 800 headless screen (y down).
std::vector<engine::Color4B> cellArea(engine::HeadlessDriver& driver) {
    std::vector<engine::Color4B> pixels;
    for (int y = 85; y < 654; ++y) {
        for (int x = 21; x < 459; ++x) pixels.push_back(driver.readPixel(x, y));
    }
    return pixels;
}

TEST_F(RoundTest, RepaintingChangedCellsMatchesPaintingEveryCell) {
    GameScene& board = timeAttack(13);
    driver->drawFrame();
    // A dig lays the mines and opens a region: a patch of the picture is repainted.
    board.tapCell(30, 39);
    driver->step();
    driver->drawFrame();
    // Zoomed in, the cells come from the sheet; a flag set meanwhile reaches the kept picture
    // once the board is back at rest.
    board.setScale(2.f);
    driver->drawFrame();
    board.touchCell(0, 0, Tool::Flag);
    driver->step();
    driver->drawFrame();
    board.setScale(1.f);
    driver->drawFrame();
    const std::vector<engine::Color4B> repainted = cellArea(*driver);

    // Another screen's pixel scale starts a new picture; back in this one, it is painted whole.
    RecordingRenderer renderer;
    renderer.pixelScale = 2.f;
    board.visit(renderer, hud().getNodeToWorldTransform(), 255);
    driver->drawFrame();
    EXPECT_EQ(board.getView().cache()->getCellTexels(), 8);
    const std::vector<engine::Color4B> whole = cellArea(*driver);
    ASSERT_EQ(repainted.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += repainted[i] == whole[i] ? 0 : 1;
    EXPECT_EQ(differing, 0u);
}

TEST_F(RoundTest, ZoomedInACellChangedBetweenStillFramesShowsAtOnce) {
    GameScene& board = timeAttack(13);
    board.setScale(2.f);
    driver->drawFrame();
    // Nothing moved: the cells are given to the renderer as they were.
    driver->drawFrame();
    const std::vector<engine::Color4B> before = cellArea(*driver);
    board.touchCell(30, 39, Tool::Flag);
    driver->step();
    driver->drawFrame();
    const std::vector<engine::Color4B> flagged = cellArea(*driver);
    // Moved a little and back, every cell in view is laid out anew.
    board.setScale(2.01f);
    driver->drawFrame();
    board.setScale(2.f);
    driver->drawFrame();
    const std::vector<engine::Color4B> laidOut = cellArea(*driver);
    EXPECT_NE(flagged, before) << "the flag shows";
    EXPECT_EQ(flagged, laidOut);
}

TEST_F(RoundTest, ThePictureStaysAtRestSizeAndTheSheetIsAsFineAsTheZoomNeeds) {
    struct Case {
        float zoom;
        float pixelScale;
        int pictureTexels;  // 0: not drawn from the picture
        int sheetTexels;    // 0: not drawn from the sheet
    };
    // Board 13 has 7.3-unit cells: 8 texels at rest, doubled as the zoom needs up to the art's 73.
    const Case cases[] = {
        {1.f, 1.f, 8, 0},   {1.05f, 1.f, 8, 0}, {1.5f, 1.f, 0, 16}, {2.19f, 1.f, 0, 16},
        {2.3f, 1.f, 0, 32}, {8.f, 1.f, 0, 64},  {1.f, 2.f, 15, 0},  {1.5f, 2.f, 0, 30},
    };
    GameScene& board = timeAttack(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", pixel scale " << c.pixelScale);
        board.setScale(c.zoom);
        RecordingRenderer renderer;
        renderer.pixelScale = c.pixelScale;
        board.visit(renderer, hud().getNodeToWorldTransform(), 255);
        EXPECT_EQ(board.getView().cache()->getCellTexels(), c.pictureTexels);
        EXPECT_EQ(board.getView().cache()->getSheetTexels(), c.sheetTexels);
    }
}

TEST_F(RoundTest, ZoomedInOnlyTheCellsInViewAreDrawn) {
    GameScene& board = timeAttack(13);
    board.setScale(8.f);
    RecordingRenderer renderer;
    board.visit(renderer, hud().getNodeToWorldTransform(), 255);
    ASSERT_EQ(renderer.draws.size(), 3u);
    const DrawCall& cells = renderer.draws[2];
    // From the sheet of faces laid over white at 64 texels (the finest needed for 58.4-pixel
    // cells), which the software renderer copies without blending.
    ASSERT_NE(cells.texture, nullptr);
    EXPECT_TRUE(cells.texture->isCanvas());
    EXPECT_TRUE(cells.texture->isOpaque());
    EXPECT_EQ(cells.texture->getPixelsWide() % 64, 0);
    EXPECT_EQ(cells.texture->getPixelsHigh() % 64, 0);
    // 438 x 569.4 units seen through cells of 58.4: at most 9 columns and 11 rows touch it.
    EXPECT_GT(cells.indices.size(), 0u);
    EXPECT_LE(cells.indices.size(), 9u * 11u * 6u);
}

}  // namespace
