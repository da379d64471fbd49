// A frame redrawn only inside its changed rectangles shows what the whole frame shows, pixel for
// pixel, when things move, fade, change colour, appear and go away, also over and under a
// scaled image, opaque or faded, and a still frame redraws nothing; a shrunk picture repainted
// in part redraws only that part, a sprite changing in a batch only its own place, and a change
// over an opaque picture draws nothing under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_loop.h"
#include "engine/headless.h"
#include "engine/layer_color.h"
#include "engine/partial_redraw.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// Draws one small scene twice per frame, through PartialRedraw into one offscreen target and as a
// whole into another, and compares the two pictures. SetUp builds the scene, and the tests change
// it through the pointers in stage before calling frame(). The first frame is drawn whole; later
// ones build on what the partial target still holds from the frame before, so a wrongly chosen
// area shows up as stale pixels.
std::shared_ptr<Texture> stripes() {
    Texture::Pixels pixels{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
    // Lowers one colour channel per texel and leaves alpha at 255. The channel follows i % 3 while
    // a row has four texels, so the pattern shifts by one in each row: row 0 starts with red
    // lowered, row 1 with green.
    for (int i = 0; i < 16; ++i) pixels.rgba[static_cast<size_t>(i) * 4 + (i % 3)] = 40;
    return Texture::createFromPixels(std::move(pixels));
}

struct Stage {
    Sprite* box = nullptr;
    Sprite* under = nullptr;  // below the image
    Sprite* image = nullptr;
    Node* root = nullptr;
    // One of the 24 tiles of a batch, drawn in one large call.
    Sprite* tile = nullptr;
};

class PartialRedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver = HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        auto madePartial = Platform::get()->createOffscreenTarget({480, 800});
        auto madeWhole = Platform::get()->createOffscreenTarget({480, 800});
        ASSERT_TRUE(madePartial) << madePartial.error();
        ASSERT_TRUE(madeWhole) << madeWhole.error();
        partial = std::move(madePartial).value();
        whole = std::move(madeWhole).value();
        auto scene = std::make_unique<Scene>();
        scene->addChild(LayerColor::create({30, 60, 90, 255}, 480, 800));
        auto under = Sprite::createWithColor({20, 220, 120}, {30, 30});
        under->setPosition(420, 700);
        stage.under = scene->addChild(std::move(under));
        // A small image stretched over a large part of the screen, smoothly scaled.
        auto image = Sprite::createWithTexture(stripes());
        image->setPosition(200, 420);
        image->setScale(41.3f);
        stage.image = scene->addChild(std::move(image));
        // A batch of small tiles in one call, still while the rest changes.
        const std::shared_ptr<Texture> tiles = stripes();
        auto batch = SpriteBatchNode::createWithTexture(tiles);
        for (int i = 0; i < 24; ++i) {
            auto tile = Sprite::createWithTexture(tiles);
            tile->setPosition(300 + 12.f * (i % 6), 600 + 12.f * (i / 6));
            tile->setScale(2.f);
            Sprite* added = batch->addChild(std::move(tile));
            if (i == 9) stage.tile = added;
        }
        scene->addChild(std::move(batch));
        auto box = Sprite::createWithColor({250, 200, 20}, {37, 23});
        box->setPosition(60, 90);
        stage.box = scene->addChild(std::move(box));
        stage.root = scene.get();
        driver->runScene(std::move(scene));
    }

    // Draws a frame both ways; returns whether it was drawn in parts.
    bool frame(const std::string& where) {
        // An empty optional means the frame was drawn whole; an empty list means that nothing had
        // to be drawn.
        const auto areas = redraw.draw(partial->getRenderer(), {0, 0, 0, 255}, false);
        drawRunningScene(whole->getRenderer());
        const Texture::Pixels a = partial->readPixels(), b = whole->readPixels();
        size_t differing = 0;
        // Steps by four bytes, so a pixel counts once however many of its channels differ.
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            differing +=
                std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u) << where;
        // After a whole frame lastAreas keeps its former value, so a test must check the returned
        // bool before reading it.
        if (areas) lastAreas = *areas;
        return areas.has_value();
    }

    // Declared first and so destroyed last, after the targets and the redraw state that are made
    // while it runs.
    std::unique_ptr<HeadlessDriver> driver;
    std::unique_ptr<OffscreenTarget> partial;
    std::unique_ptr<OffscreenTarget> whole;
    PartialRedraw redraw;
    Stage stage;
    std::vector<Rect> lastAreas;
};

TEST_F(PartialRedrawTest, MatchesTheWholeFrameWhateverChanges) {
    struct Case {
        const char* what;
        std::function<void(Stage&, int)> change;
    };
    const Case cases[] = {
        {"a box moving far each frame",
         [](Stage& s, int f) { s.box->setPosition(60 + 23.f * f, 90 + 11.f * f); }},
        {"a box fading",
         [](Stage& s, int f) { s.box->setOpacity(static_cast<uint8_t>(250 - 30 * f)); }},
        {"a box changing colour",
         [](Stage& s, int f) {
             s.box->setColor({static_cast<uint8_t>(20 * f), 90, 200});
         }},
        {"a box moving over the scaled image",
         [](Stage& s, int f) { s.box->setPosition(120 + 9.f * f, 380 + 3.f * f); }},
        {"the scaled image moving",
         [](Stage& s, int f) { s.image->setPosition(200 + 2.5f * f, 420); }},
        {"a box going away", [](Stage& s, int f) { s.box->setVisible(f % 2 == 0); }},
        {"a box moving under the opaque image",
         [](Stage& s, int f) { s.under->setPosition(150 + 7.f * f, 400); }},
        {"a box moving under the image faded",
         [](Stage& s, int f) {
             s.image->setOpacity(200);
             s.under->setPosition(150 + 7.f * f, 430);
         }},
        {"a box moving over the still batch",
         [](Stage& s, int f) { s.box->setPosition(280 + 6.f * f, 610); }},
        {"a tile of the batch moving", [](Stage& s, int f) { s.tile->setPosition(310, 640 + f); }},
    };
    ASSERT_FALSE(frame("first"));
    for (const Case& c : cases) {
        for (int f = 1; f <= 8; ++f) {
            c.change(stage, f);
            frame(std::string(c.what) + ", frame " + std::to_string(f));
        }
    }
}

TEST_F(PartialRedrawTest, AStillFrameRedrawsNothingAndASmallChangeOnlyItsPlace) {
    frame("first");
    ASSERT_TRUE(frame("still"));
    EXPECT_TRUE(lastAreas.empty());
    // A move of 10 leaves the old and new places of the 37 wide box overlapping, so they come back
    // as one rectangle of about 49 by 25.
    stage.box->setPosition(70, 90);
    ASSERT_TRUE(frame("moved"));
    ASSERT_EQ(lastAreas.size(), 1u);
    // The box at both places, with a margin of a unit on each side.
    EXPECT_NEAR(lastAreas[0].size.width, 37 + 10 + 2, 1.f);
    EXPECT_NEAR(lastAreas[0].size.height, 23 + 2, 1.f);
}

TEST_F(PartialRedrawTest, APictureRepaintedInPartRedrawsOnlyThatPart) {
    // A canvas drawn shrunk with smoothing, as the board's picture is at rest.
    auto made = Texture::createCanvas(80, 80);
    ASSERT_TRUE(made) << made.error();
    std::shared_ptr<Texture> canvas = std::move(made).value();
    Texture::Patch all;
    all.pixels = {80, 80, std::vector<uint8_t>(80 * 80 * 4, 255)};
    for (size_t i = 0; i < all.pixels.rgba.size(); i += 4) all.pixels.rgba[i + (i / 4) % 3] = 90;
    ASSERT_TRUE(canvas->writePixels(all));
    auto sprite = Sprite::createWithTexture(canvas);
    sprite->setPosition(300, 200);
    sprite->setScale(0.9125f);
    stage.root->addChild(std::move(sprite));
    frame("first");
    Texture::Patch square;
    square.x = square.y = 40;
    square.pixels = {8, 8, std::vector<uint8_t>(8 * 8 * 4, 30)};
    ASSERT_TRUE(canvas->writePixels(square));
    ASSERT_TRUE(frame("repainted"));
    ASSERT_EQ(lastAreas.size(), 1u);
    // The 8 texels shown 7.3 units wide, a texel of filtering and a unit of margin about them.
    EXPECT_LT(lastAreas[0].size.width, 14.f);
    EXPECT_LT(lastAreas[0].size.height, 14.f);
}

TEST_F(PartialRedrawTest, AChangeOverAnOpaquePictureDrawsNothingUnderIt) {
    stage.box->setPosition(200, 420);
    frame("first");
    stage.box->setPosition(205, 420);
    ASSERT_TRUE(frame("moved over the image"));
    ASSERT_EQ(lastAreas.size(), 1u);
    // The image and the box, not the background under them.
    EXPECT_EQ(partial->getRenderer().getDrawCalls(), 2);
}

TEST_F(PartialRedrawTest, ASpriteChangingInABatchRedrawsOnlyItsPlace) {
    // Three sprites of one picture, drawn by their batch in one call.
    std::shared_ptr<Texture> picture = stripes();
    auto batch = SpriteBatchNode::createWithTexture(picture, 3);
    ASSERT_NE(batch, nullptr);
    std::vector<Sprite*> sprites;
    for (const float x : {100.f, 240.f, 380.f}) {
        auto sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(x, 650);
        sprite->setScale(10);
        sprites.push_back(batch->addChild(std::move(sprite)));
    }
    stage.root->addChild(std::move(batch));
    frame("first");
    sprites[1]->setPosition(244, 650);
    ASSERT_TRUE(frame("one moved"));
    ASSERT_EQ(lastAreas.size(), 1u);
    // The moved sprite at both places (40 + 4 units wide), a unit of margin about it, not the
    // batch's 320.
    EXPECT_NEAR(lastAreas[0].size.width, 40 + 4 + 2, 1.f);
    EXPECT_NEAR(lastAreas[0].size.height, 40 + 2, 1.f);
    sprites[0]->setOpacity(120);
    sprites[2]->setColor({200, 40, 40});
    ASSERT_TRUE(frame("two recoloured"));
    EXPECT_EQ(lastAreas.size(), 2u);
}

}  // namespace
