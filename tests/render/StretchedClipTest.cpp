// A sprite stretched far past the screen and clipped: inside the clip every pixel shows the
// texel that covers it on the whole sprite (flipped and rotated too), and nothing shows outside.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/headless.h"
#include "engine/layer_color.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int kTexels = 8;
const Color4B kBackground{0, 0, 0, 255};

Color4B texelColor(int column, int row) {
    return {static_cast<uint8_t>(20 + 30 * column), static_cast<uint8_t>(20 + 30 * row), 100, 255};
}

std::shared_ptr<Texture> checkTexture() {
    Texture::Pixels pixels{kTexels, kTexels, std::vector<uint8_t>(kTexels * kTexels * 4)};
    for (int row = 0; row < kTexels; ++row) {
        for (int column = 0; column < kTexels; ++column) {
            const Color4B c = texelColor(column, row);
            uint8_t* p = &pixels.rgba[static_cast<size_t>(row * kTexels + column) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    std::shared_ptr<Texture> texture = Texture::createFromPixels(std::move(pixels));
    texture->setSmooth(false);
    return texture;
}

class StretchedClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver = HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        auto scene = std::make_unique<Scene>();
        scene->addChild(LayerColor::create(kBackground, 480, 800));
        auto holder = std::make_unique<Node>();
        holder->setDrawSteps([this](Renderer& r) { r.setClipRect(clip); },
                             [](Renderer& r) { r.setClipRect(std::nullopt); });
        auto image = Sprite::createWithTexture(checkTexture());
        image->setPosition(251.3f, 388.6f);
        image->setScaleX(173.3f);
        image->setScaleY(151.7f);
        sprite = holder->addChild(std::move(image));
        scene->addChild(std::move(holder));
        driver->runScene(std::move(scene));
    }

    // Every pixel whose centre lies over a texel, and not within 1.5 pixels of its edge, shows
    // that texel inside the clip; every pixel outside the clip shows the background.
    void expectTexelsInsideClipOnly() {
        driver->drawFrame();
        int checked = 0, wrong = 0;
        for (int y = 0; y < 800; y += 3) {
            for (int x = 0; x < 480; x += 3) {
                const Vec2 centre{x + 0.5f, y + 0.5f};
                const Color4B shown = driver->readPixel(x, y);
                if (!clip.containsPoint(centre)) {
                    wrong += shown != kBackground;
                    continue;
                }
                const Vec2 local = sprite->convertToNodeSpace(centre);
                if (local.x < 0 || local.y < 0 || local.x >= kTexels || local.y >= kTexels)
                    continue;
                const float edgeX = std::abs(local.x - std::round(local.x)) * sprite->getScaleX();
                const float edgeY = std::abs(local.y - std::round(local.y)) * sprite->getScaleY();
                if (edgeX < 1.5f || edgeY < 1.5f) continue;
                int column = static_cast<int>(local.x),
                    row = kTexels - 1 - static_cast<int>(local.y);
                if (sprite->isFlippedX()) column = kTexels - 1 - column;
                if (sprite->isFlippedY()) row = kTexels - 1 - row;
                ++checked;
                if (shown != texelColor(column, row)) {
                    if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(checked, 1000);
    }

    // Draws the scene unclipped, then clipped to `part`: inside it the pixels match (each one
    // equals the unclipped pixel or one beside it), outside it only the background shows.
    void expectClipMatchesWhole(Rect part) {
        driver->drawFrame();
        std::vector<Color4B> whole(480 * 800);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) whole[y * 480 + x] = driver->readPixel(x, y);
        }
        clip = part;
        driver->drawFrame();
        int wrong = 0;
        for (int y = 1; y < 799; ++y) {
            for (int x = 1; x < 479; ++x) {
                const Color4B shown = driver->readPixel(x, y);
                bool ok = shown == kBackground;
                if (part.containsPoint({x + 0.5f, y + 0.5f})) {
                    ok = false;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx)
                            ok = ok || whole[(y + dy) * 480 + x + dx] == shown;
                    }
                }
                if (!ok && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    std::unique_ptr<HeadlessDriver> driver;
    Sprite* sprite = nullptr;
    Rect clip{37.4f, 81.2f, 403.9f, 611.3f};
};

TEST_F(StretchedClipTest, ShowsTheTexelsOfTheWholeSpriteWithinTheClip) {
    expectTexelsInsideClipOnly();
}

TEST_F(StretchedClipTest, KeepsFlippedTexturesTheRightWayRound) {
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    expectTexelsInsideClipOnly();
}

// Turned sprites that fit on the screen: what the clip lets through matches the unclipped
// drawing, give or take a pixel.
TEST_F(StretchedClipTest, ClipsTurnedSpritesLikeTheUnclippedDrawing) {
    sprite->setScaleX(40.f);
    sprite->setScaleY(35.f);
    for (const float degrees : {90.f, 30.f}) {
        sprite->setRotation(degrees);
        clip = {0, 0, 480, 800};
        expectClipMatchesWhole({180, 300, 130, 170});
    }
}

TEST_F(StretchedClipTest, CutsAtTexelEdgesAsWellAsBetweenThem) {
    // The clip's left and top edges fall exactly on texel edges of the sprite.
    const Rect box = sprite->getBoundingBox();
    clip = {box.getMinX() + 3 * 173.3f, box.getMinY() + 2 * 151.7f, 2 * 173.3f, 4 * 151.7f};
    expectTexelsInsideClipOnly();
}

}  // namespace
