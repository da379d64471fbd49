// The headless driver: taps, drags and the back key reach listeners at design coordinates, and
// a screenshot is a PNG of the design size showing the scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/headless.h"
#include "engine/image_file.h"
#include "engine/layer_color.h"
#include "engine/scene.h"

using namespace engine;

namespace {

// Both lists keep the order of arrival, so the tests can check sequence as well as content.
struct Recorded {
    std::vector<std::pair<char, Vec2>> touches;  // 'b'egan, 'm'oved, 'e'nded
    std::vector<KeyCode> keys;
};

class HeadlessTest : public ::testing::Test {
  protected:
    // The layer spans x 0..100 and y 700..800, the top-left corner of the 480 x 800 design. Its
    // listeners write into the fixture through this, and it carries both a tag and a name so that
    // either search can find it.
    void SetUp() override {
        driver = HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        auto scene = std::make_unique<Scene>();
        auto layer = LayerColor::create({0, 128, 255, 255}, 100, 100);
        layer->setPosition(0, 700);
        layer->setTag(7);
        layer->setName("corner");
        auto touch = std::make_unique<EventListenerTouchOneByOne>();
        // The touch is claimed wherever it lands, with no check against the layer's bounds; the
        // drag test starts well outside them at (10, 10) and still expects its moves and its end.
        touch->onTouchBegan = [this](const Touch& t) {
            recorded.touches.push_back({'b', t.getLocation()});
            return true;
        };
        touch->onTouchMoved = [this](const Touch& t) {
            recorded.touches.push_back({'m', t.getLocation()});
        };
        touch->onTouchEnded = [this](const Touch& t) {
            recorded.touches.push_back({'e', t.getLocation()});
        };
        layer->addEventListener(std::move(touch));
        auto keys = std::make_unique<EventListenerKeyboard>();
        keys->onKeyPressed = [this](KeyCode k) { recorded.keys.push_back(k); };
        layer->addEventListener(std::move(keys));
        scene->addChild(std::move(layer));
        driver->runScene(std::move(scene));
    }

    std::unique_ptr<HeadlessDriver> driver;
    Recorded recorded;
};

TEST_F(HeadlessTest, TapAndDragArriveAtDesignCoordinates) {
    driver->tap(100, 700);
    // A tap is a began and an ended at the same point, with no move between them.
    ASSERT_EQ(recorded.touches.size(), 2u);
    EXPECT_EQ(recorded.touches[0], (std::pair{'b', Vec2{100, 700}}));
    EXPECT_EQ(recorded.touches[1], (std::pair{'e', Vec2{100, 700}}));

    // The tap's records are dropped so that the indices below count from the start of the drag.
    recorded.touches.clear();
    // Two steps give four records: began, two moves and ended. The first move is halfway, at (20,
    // 30), and the end repeats the target point.
    driver->drag({10, 10}, {30, 50}, 2);
    ASSERT_EQ(recorded.touches.size(), 4u);
    EXPECT_EQ(recorded.touches[1], (std::pair{'m', Vec2{20, 30}}));
    EXPECT_EQ(recorded.touches[3], (std::pair{'e', Vec2{30, 50}}));
}

TEST_F(HeadlessTest, BackKeyAndNodeSearch) {
    driver->pressBack();
    EXPECT_EQ(recorded.keys, std::vector<KeyCode>{KeyCode::Back});
    // Equality alone would also hold if both searches found nothing, so the next check rules out
    // null.
    EXPECT_EQ(driver->findByTag(7), driver->findByName("corner"));
    EXPECT_NE(driver->findByTag(7), nullptr);
    EXPECT_EQ(driver->findByTag(8), nullptr);
}

TEST_F(HeadlessTest, ScreenshotIsADesignSizedPngOfTheScene) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "minegrid_headless_shot.png").string();
    const Status written = driver->screenshot(path);
    ASSERT_TRUE(written) << written.error();
    const Result<engine::Texture::Pixels> image = engine::decodeImageFile(path);
    ASSERT_TRUE(image) << image.error();
    // The driver was created without a size, so these are the measures of its default design.
    EXPECT_EQ(image->width, 480);
    EXPECT_EQ(image->height, 800);
    // The file can go now, because readPixel asks the driver and not the saved picture.
    std::filesystem::remove(path);
    // The layer covers the top-left corner; the rest is the black background.
    EXPECT_EQ(driver->readPixel(50, 750), (Color4B{0, 128, 255, 255}));
    EXPECT_EQ(driver->readPixel(240, 400), (Color4B{0, 0, 0, 255}));
    // A folder that does not exist makes the write fail, and the failure comes back as a status
    // with a text.
    const Status refused = driver->screenshot("/no/such/dir/x.png");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
}

}  // namespace
