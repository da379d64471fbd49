// A canvas texture: rectangles written by the program reach the screen at the next draw, before
// and after its first upload, on every renderer that draws it; rectangles outside it are
// refused; untouched texels stay clear.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// Builds a patch of one colour, four bytes (r, g, b, a) a texel, so the data length is exactly
// what the stated width and height call for.
Texture::Patch solid(int x, int y, int width, int height, Color4B c) {
    Texture::Patch patch{x, y, {width, height, {}}};
    for (int i = 0; i < width * height; ++i)
        patch.pixels.rgba.insert(patch.pixels.rgba.end(), {c.r, c.g, c.b, c.a});
    return patch;
}

// A refused write returns false, and the version stays at 0, because a version that moved would
// announce a change that never happened.
TEST(CanvasTexture, RefusesRectanglesOutsideItAndTexturesThatAreNoCanvas) {
    EXPECT_EQ(Texture::createCanvas(0, 4), nullptr);
    auto canvas = Texture::createCanvas(4, 4);
    ASSERT_NE(canvas, nullptr);
    const Color4B red{255, 0, 0, 255};
    // Columns 3 and 4 of a canvas whose last column is 3: one texel over the edge refuses the
    // whole patch.
    EXPECT_FALSE(canvas->writePixels(solid(3, 0, 2, 1, red)));
    EXPECT_FALSE(canvas->writePixels(solid(-1, 0, 1, 1, red)));
    // The rectangle fits, but 2 x 2 texels need 16 bytes and only 15 are left, so the size of the
    // data has to be checked too.
    Texture::Patch short_ = solid(0, 0, 2, 2, red);
    short_.pixels.rgba.pop_back();
    EXPECT_FALSE(canvas->writePixels(short_));
    EXPECT_EQ(canvas->getVersion(), 0u);
    auto image = Texture::createFromPixels({1, 1, {0, 0, 0, 255}});
    // The rectangle fits this 1 x 1 picture exactly, so the refusal comes from the texture not
    // being a canvas.
    EXPECT_FALSE(image->writePixels(solid(0, 0, 1, 1, red)));
}

TEST(CanvasTexture, WrittenRectanglesShowAtTheNextDraw) {
    auto driver = HeadlessDriver::create({4, 4});
    ASSERT_NE(driver, nullptr);
    auto canvas = Texture::createCanvas(4, 4);
    // Without smoothing each pixel shows one texel unmixed, which the exact colour comparisons
    // below need.
    canvas->setSmooth(false);
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    // Columns 0 and 1 turn red; columns 2 and 3 stay clear.
    ASSERT_TRUE(canvas->writePixels(solid(0, 0, 2, 4, red)));
    auto scene = std::make_unique<Scene>();
    auto sprite = Sprite::createWithTexture(canvas);
    sprite->setPosition(2, 2);
    scene->addChild(std::move(sprite));
    driver->runScene(std::move(scene));
    driver->drawFrame();
    EXPECT_EQ(driver->readPixel(0, 0), red);
    EXPECT_EQ(driver->readPixel(3, 3), black);  // never written: clear over the black screen

    // After the upload, a patch changes only its own texels (texel row 1 is design row 2).
    ASSERT_TRUE(canvas->writePixels(solid(1, 1, 2, 1, blue)));
    // Texel row 1 counts from the top and design rows from the bottom, so it is read at y = 4 - 1
    // - 1 = 2. Column 1 was red and column 2 clear before the patch, so both kinds of texel are
    // overwritten.
    driver->drawFrame();
    EXPECT_EQ(driver->readPixel(0, 2), red);
    EXPECT_EQ(driver->readPixel(1, 2), blue);
    EXPECT_EQ(driver->readPixel(2, 2), blue);
    EXPECT_EQ(driver->readPixel(3, 2), black);
    EXPECT_EQ(driver->readPixel(1, 1), red);
}

TEST(CanvasTexture, TellsEachBackendWhatChangedSinceItLooked) {
    auto canvas = Texture::createCanvas(8, 8);
    const Color4B red{255, 0, 0, 255};
    ASSERT_TRUE(canvas->writePixels(solid(1, 2, 2, 2, red)));
    // Stands for the version a renderer remembers after an upload. The write before it must not
    // show up in the answer.
    const uint64_t seen = canvas->getVersion();
    ASSERT_TRUE(canvas->writePixels(solid(5, 0, 1, 1, red)));
    ASSERT_TRUE(canvas->writePixels(solid(4, 6, 1, 1, red)));
    const auto changed = canvas->changedSince(seen);
    ASSERT_TRUE(changed.has_value());
    // The answer is one rectangle around both later writes: x from 4 to 5 + 1 = 6 gives width 2, y
    // from 0 to 6 + 1 = 7 gives height 7. With the first write included it would start at x = 1.
    EXPECT_EQ(changed->x, 4);
    EXPECT_EQ(changed->y, 0);
    EXPECT_EQ(changed->width, 2);
    EXPECT_EQ(changed->height, 7);
    // An empty rectangle means nothing changed; no value at all, as below, means the caller must
    // take the whole canvas.
    EXPECT_EQ(canvas->changedSince(canvas->getVersion())->width, 0);
    // Far behind the log of writes: everything.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(canvas->writePixels(solid(0, 0, 1, 1, red)));
    EXPECT_FALSE(canvas->changedSince(seen).has_value());
}

// A window's software renderer keeps a canvas in the window's BGRA order and copies it a band
// of rows at a time: a picture many bands tall, and then a rectangle inside it, arrive texel for
// texel.
TEST(CanvasTexture, ReachesAWindowsSoftwareRendererTexelForTexel) {
    constexpr int kWide = 200, kHigh = 300;
    SDL_Window* window = SDL_CreateWindow("canvas", 0, 0, kWide, kHigh, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    auto renderer = SdlRenderer::create(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE),
                                        {float(kWide), float(kHigh)});
    ASSERT_NE(renderer, nullptr);
    std::shared_ptr<Texture> canvas = Texture::createCanvas(kWide, kHigh);
    ASSERT_NE(canvas, nullptr);
    canvas->setSmooth(false);
    // Blue depends on both column and row, so shifted rows or columns show up as wrong bytes.
    // Values wrap at 256, and full alpha keeps blending from altering them.
    const auto pattern = [](int x, int y, int width, int height, int seed) {
        Texture::Patch patch{x, y, {width, height, {}}};
        for (int v = 0; v < height; ++v) {
            for (int u = 0; u < width; ++u) {
                patch.pixels.rgba.insert(
                    patch.pixels.rgba.end(),
                    {uint8_t(u + seed), uint8_t(v * 3 + seed), uint8_t(u * 7 + v * 13), 255});
            }
        }
        return patch;
    };
    std::vector<uint8_t> expected = pattern(0, 0, kWide, kHigh, 0).pixels.rgba;
    // Captures `expected` by reference, so the second call compares against the picture as patched
    // by then. A failed ASSERT in here leaves only this lambda, not the test.
    const auto drawAndCompare = [&](const char* what) {
        const Color4B white{255, 255, 255, 255};
        const float w = kWide, h = kHigh;
        // Design y = 0 is the bottom and takes v = 1, the last texel row. The design is as large
        // as the window, so texels and pixels match one to one.
        const std::vector<Vertex> quad = {{{0, 0}, {0, 1}, white},
                                          {{w, 0}, {1, 1}, white},
                                          {{0, h}, {0, 0}, white},
                                          {{w, h}, {1, 0}, white}};
        renderer->clear({0, 0, 0, 255});
        renderer->drawTriangles(canvas.get(), quad, std::vector<int>{0, 1, 2, 2, 1, 3});
        std::vector<uint8_t> shown(expected.size());
        ASSERT_EQ(SDL_RenderReadPixels(renderer->getNative(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       shown.data(), kWide * 4),
                  0);
        size_t wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != expected[i];
        EXPECT_EQ(wrong, 0u) << what;
    };
    ASSERT_TRUE(canvas->writePixels(pattern(0, 0, kWide, kHigh, 0)));
    drawAndCompare("the whole picture");

    // Seed 99 makes every texel differ from the one it replaces: red by 79 and green by 21, modulo
    // 256. The rectangle ends at x = 170, y = 210, leaving old texels on all four sides.
    const Texture::Patch inside = pattern(20, 40, 150, 170, 99);
    ASSERT_TRUE(canvas->writePixels(inside));
    for (int v = 0; v < 170; ++v) {
        // Makes the same change by hand, row by row: row 0 of the patch lands at byte (40 * 200 +
        // 20) * 4 = 32080.
        std::copy_n(inside.pixels.rgba.data() + v * 150 * 4, 150 * 4,
                    expected.data() + ((40 + v) * kWide + 20) * 4);
    }
    drawAndCompare("a rectangle inside it");
    // The renderer goes first, since it draws into the window.
    renderer.reset();
    SDL_DestroyWindow(window);
}

}  // namespace
