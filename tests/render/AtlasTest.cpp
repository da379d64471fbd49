// Atlas loading: both key formats give the same frames; malformed atlases fail cleanly; a
// rotated or trimmed frame lands on screen the right way round.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

using namespace engine;

namespace {

// Built from this source file's own path, so the fixtures folder must stay beside it.
const std::string kFixtures = (std::filesystem::path(__FILE__).parent_path() / "fixtures").string();

// The parameter is the atlas file to load. The frame cache is shared by the whole process, so it
// is emptied on both sides of a test; otherwise frames left by one format could satisfy the checks
// for the other.
class AtlasTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { SpriteFrameCache::getInstance()->removeSpriteFrames(); }
    void TearDown() override { SpriteFrameCache::getInstance()->removeSpriteFrames(); }
};

TEST_P(AtlasTest, ReadsFramesOfEitherFormat) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const Status added = cache->addSpriteFramesWithFile(kFixtures + "/" + GetParam());
    ASSERT_TRUE(added) << added.error();

    const SpriteFrame* red = cache->getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect, (Rect{0, 0, 8, 8}));
    EXPECT_FALSE(red->rotated);
    EXPECT_EQ(red->texture->getPixelsWide(), 32);

    const SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotated);
    // The rectangle keeps the upright size, 8 by 4, although the frame is stored turned in the
    // texture. Code that reads its pixels has to take rotated into account.
    EXPECT_EQ(turned->rect, (Rect{8, 0, 8, 4}));
    EXPECT_EQ(turned->originalSize, (Size{8, 4}));
    EXPECT_EQ(turned->texture, red->texture) << "one texture per atlas";

    const SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The offset runs from the centre of the untrimmed 8 by 8 box to the centre of the pixels that
    // were kept: 2 right and 2 down, which puts a 4 by 4 piece in the lower-right quarter.
    EXPECT_EQ(trimmed->offset, (Vec2{2, -2}));
    EXPECT_EQ(trimmed->originalSize, (Size{8, 8}));
}

INSTANTIATE_TEST_SUITE_P(Formats, AtlasTest, ::testing::Values("atlas.plist", "atlas3.plist"),
                         [](const auto& info) {
                             // The index counts from 0, so atlas.plist is named Format2 and
                             // atlas3.plist Format3.
                             return "Format" + std::to_string(info.index + 2);
                         });

struct Malformed {
    // Becomes part of the test's name, so it may hold just letters and digits.
    const char* what;
    const char* text;
};

class MalformedAtlasTest : public ::testing::TestWithParam<Malformed> {};

// Loading is all or nothing: an atlas with one bad frame must give an error text and leave none of
// its frames behind, not even those read before the bad one.
TEST_P(MalformedAtlasTest, FailsWithAReasonAndAddsNothing) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    // 2 by 2 pixels of four bytes make 16. The small size matters to RectOutsideTexture, whose
    // rectangle starts at 1 and is 4 wide, so it reaches 5.
    Texture::Pixels pixels{2, 2, std::vector<uint8_t>(16, 255)};
    std::shared_ptr<Texture> texture = Texture::createFromPixels(std::move(pixels));
    const Status added = cache->addSpriteFramesWithData(GetParam().text, texture);
    EXPECT_FALSE(added);
    EXPECT_FALSE(added.error().empty());
    EXPECT_FALSE(cache->hasSpriteFrame("a.png"));
    // Matters for BadRect, where good.png is valid and comes before the broken a.png.
    EXPECT_FALSE(cache->hasSpriteFrame("good.png"));
}

// Both macros join neighbouring string literals, so their arguments must be literals and not
// variables.
#define PLIST(body) "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" body "</dict></plist>"
#define FRAME(name, rect) \
    "<key>" name "</key><dict><key>frame</key><string>" rect "</string></dict>"

// Each text breaks in a different place: the XML itself, the frames dictionary, or the rectangle
// of a frame. In BadRect the word two stands where a number belongs.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAtlasTest,
    ::testing::Values(
        Malformed{"NotXml", "this is not a property list"},
        Malformed{"Truncated", "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict>"},
        Malformed{"NoFrames", PLIST("<key>metadata</key><dict/>")},
        Malformed{"FramesNotADict", PLIST("<key>frames</key><string>x</string>")},
        Malformed{"BadRect", PLIST("<key>frames</key><dict>" FRAME("good.png", "{{0,0},{1,1}}")
                                       FRAME("a.png", "{{0,0},{two,1}}") "</dict>")},
        Malformed{"RectOutsideTexture",
                  PLIST("<key>frames</key><dict>" FRAME("a.png", "{{1,1},{4,4}}") "</dict>")},
        Malformed{"NoRect", PLIST("<key>frames</key><dict><key>a.png</key><dict/></dict>")}),
    [](const auto& info) { return std::string(info.param.what); });

// The game makes its batch from the image's name and its sprites from the atlas's frames: both
// must land on one texture, or the batch splits into a call per sprite.
TEST(AtlasFileTest, ABatchByImageNameSharesTheFramesTexture) {
    FileUtils* files = FileUtils::getInstance();
    // The search paths belong to a shared object, so they are saved here and put back at the end
    // for the tests that follow.
    const std::vector<std::string> saved = files->getSearchPaths();
    // The extra slashes give the found path an unusual spelling. The batch and the atlas must
    // still arrive at one texture.
    files->setSearchPaths({kFixtures + "//"});
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const Status added = cache->addSpriteFramesWithFile("atlas.plist");
    ASSERT_TRUE(added) << added.error();
    auto batch = SpriteBatchNode::create("atlas.png");
    ASSERT_NE(batch, nullptr);
    // Compares addresses, since an equal copy of the image would still split the batch.
    EXPECT_EQ(batch->getTexture(), cache->getSpriteFrameByName("red.png")->texture.get());
    files->setSearchPaths(saved);
    cache->removeSpriteFrames();
}

// A failed load names the file or frame in its error, and the create calls return null instead of
// a sprite.
TEST(AtlasFileTest, MissingFilesGiveAReason) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const Status atlas = cache->addSpriteFramesWithFile(kFixtures + "/missing.plist");
    EXPECT_FALSE(atlas);
    EXPECT_NE(atlas.error().find("missing.plist"), std::string::npos);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_NE(Sprite::create()->setSpriteFrame("nowhere.png").error().find("nowhere.png"),
              std::string::npos);
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    EXPECT_NE(TextureCache::getInstance()->addImage("nowhere.png").error().find("nowhere.png"),
              std::string::npos);
}

// Drawn large, the rotated frame's left half (blue) must be on the left and the trimmed
// frame's pixels in the lower-right quarter of its untrimmed box.
TEST(AtlasDrawTest, RotatedAndTrimmedFramesLandTheRightWayRound) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(kFixtures + "/atlas.plist"));
    std::unique_ptr<HeadlessDriver> driver = HeadlessDriver::create();
    ASSERT_NE(driver, nullptr);
    auto scene = std::make_unique<Scene>();
    auto turned = Sprite::createWithSpriteFrameName("turned.png");
    // The frame covers x 160 to 320 and y 560 to 640, so its halves meet at x = 240.
    turned->setScale(20);  // 160 x 80
    turned->setPosition(240, 600);
    scene->addChild(std::move(turned));
    auto trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    // The box covers x 160 to 320 and y 170 to 330. With y pointing up, the lower-right quarter is
    // x 240 to 320 and y 170 to 250.
    trimmed->setScale(20);  // a 160 x 160 box, pixels in its lower-right 80 x 80
    trimmed->setPosition(240, 250);
    scene->addChild(std::move(trimmed));
    driver->runScene(std::move(scene));
    driver->drawFrame();

    const Color4B blue{0, 0, 255, 255}, yellow{255, 255, 0, 255}, white{255, 255, 255, 255};
    // The points at x 200 and 280 are in the middle of the left and right halves. A frame turned
    // the wrong way would swap the colours or show others.
    EXPECT_EQ(driver->readPixel(200, 600), blue);
    EXPECT_EQ(driver->readPixel(280, 600), yellow);
    EXPECT_EQ(driver->readPixel(280, 210), white);
    // This point is in the upper-left quarter, which was trimmed away, so the frame must not paint
    // it.
    EXPECT_NE(driver->readPixel(200, 290), white);
    cache->removeSpriteFrames();
}

TEST(AtlasDrawTest, ChangingTheFrameAsksForARedrawAndAnimates) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(kFixtures + "/atlas.plist"));
    std::unique_ptr<HeadlessDriver> driver = HeadlessDriver::create();
    auto scene = std::make_unique<Scene>();
    Sprite* sprite = scene->addChild(Sprite::createWithSpriteFrameName("red.png"));
    driver->runScene(std::move(scene));
    // Drawing clears the redraw request left by the new scene; the checks below need that clean
    // start.
    driver->drawFrame();
    ASSERT_FALSE(Director::getInstance()->needsRedraw());

    // An unknown name must leave the old frame in place and ask for no redraw.
    EXPECT_FALSE(sprite->setSpriteFrame("unknown.png"));
    EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
    EXPECT_FALSE(Director::getInstance()->needsRedraw());
    EXPECT_TRUE(sprite->setSpriteFrame("trimmed.png"));
    EXPECT_TRUE(Director::getInstance()->needsRedraw());
    // The size is that of the untrimmed box, not of the 4 by 4 pixels that are left.
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 8}));

    sprite->runAction(Sprite::createFrameAnimation({"red.png", "turned.png"}, 0.1f));
    driver->step();
    EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
    // Frames last 0.1 seconds, so 0.15 seconds on falls within the second one, away from either
    // change.
    driver->stepSeconds(0.15f);
    EXPECT_EQ(sprite->getSpriteFrameName(), "turned.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 4}));
    cache->removeSpriteFrames();
}

}  // namespace
