// A canvas texture: rectangles written by the program reach the screen at the next draw, before
// and after its first upload; rectangles outside it are refused; untouched texels stay clear.
#include <gtest/gtest.h>

#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

Texture::Patch solid(int x, int y, int width, int height, Color4B c) {
    Texture::Patch patch{x, y, {width, height, {}}};
    for (int i = 0; i < width * height; ++i)
        patch.pixels.rgba.insert(patch.pixels.rgba.end(), {c.r, c.g, c.b, c.a});
    return patch;
}

TEST(CanvasTexture, RefusesRectanglesOutsideItAndTexturesThatAreNoCanvas) {
    EXPECT_EQ(Texture::createCanvas(0, 4), nullptr);
    auto canvas = Texture::createCanvas(4, 4);
    ASSERT_NE(canvas, nullptr);
    const Color4B red{255, 0, 0, 255};
    EXPECT_FALSE(canvas->writePixels(solid(3, 0, 2, 1, red)));
    EXPECT_FALSE(canvas->writePixels(solid(-1, 0, 1, 1, red)));
    Texture::Patch short_ = solid(0, 0, 2, 2, red);
    short_.pixels.rgba.pop_back();
    EXPECT_FALSE(canvas->writePixels(std::move(short_)));
    EXPECT_FALSE(canvas->hasPatches());
    auto image = Texture::createFromPixels({1, 1, {0, 0, 0, 255}});
    EXPECT_FALSE(image->writePixels(solid(0, 0, 1, 1, red)));
}

TEST(CanvasTexture, WrittenRectanglesShowAtTheNextDraw) {
    auto driver = HeadlessDriver::create({4, 4});
    ASSERT_NE(driver, nullptr);
    auto canvas = Texture::createCanvas(4, 4);
    canvas->setSmooth(false);
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    canvas->writePixels(solid(0, 0, 2, 4, red));
    auto scene = std::make_unique<Scene>();
    auto sprite = Sprite::createWithTexture(canvas);
    sprite->setPosition(2, 2);
    scene->addChild(std::move(sprite));
    driver->runScene(std::move(scene));
    driver->drawFrame();
    EXPECT_EQ(driver->readPixel(0, 0), red);
    EXPECT_EQ(driver->readPixel(3, 3), black);  // never written: clear over the black screen

    // After the upload, a patch changes only its own texels (texel row 1 is design row 2).
    canvas->writePixels(solid(1, 1, 2, 1, blue));
    driver->drawFrame();
    EXPECT_EQ(driver->readPixel(0, 2), red);
    EXPECT_EQ(driver->readPixel(1, 2), blue);
    EXPECT_EQ(driver->readPixel(2, 2), blue);
    EXPECT_EQ(driver->readPixel(3, 2), black);
    EXPECT_EQ(driver->readPixel(1, 1), red);
    EXPECT_FALSE(canvas->hasPatches());
}

}  // namespace
