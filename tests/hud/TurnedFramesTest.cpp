// TurnedFrames: the way a turn goes, the colour at the edge of what it turns, and the sheet of
// frames a turning glow is drawn from, also flattened over a colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/sprite_frame.h"
#include "engine/texture.h"
#include "game/hud/TurnedFrames.h"

namespace {

using Pixels = engine::Texture::Pixels;

// A transparent w x h picture with one opaque red texel at (x, y), rows from the top.
Pixels oneTexel(int w, int h, int x, int y) {
    Pixels p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    uint8_t* t = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
    t[0] = 255;
    t[3] = 255;
    return p;
}

const uint8_t* texel(const Pixels& p, int x, int y) {
    return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
}

TEST(TurnedFramesTest, TurnsClockwiseOnScreenAboutTheCentre) {
    // The texel right of the centre's row goes below it on a quarter turn clockwise, and to the
    // left on a half turn.
    const struct {
        float degrees;
        int x, y;
    } cases[] = {{0.f, 3, 1}, {90.f, 2, 3}, {180.f, 0, 2}, {270.f, 1, 0}, {360.f, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Pixels out = TurnedFrames::turned(oneTexel(4, 4, 3, 1), c.degrees);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(texel(out, x, y)[3], x == c.x && y == c.y ? 255 : 0) << x << "," << y;
            }
        }
    }
}

TEST(TurnedFramesTest, TheEdgeOfWhatTurnsKeepsItsColourAndFades) {
    // Half way between texels, a red texel beside transparent black ones is half as opaque and
    // still red, not darkened by the black of its neighbours.
    const Pixels out = TurnedFrames::turned(oneTexel(9, 9, 6, 4), 45.f);
    int partial = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const uint8_t* t = texel(out, x, y);
            if (t[3] == 0) continue;
            EXPECT_EQ(t[0], 255) << x << "," << y;
            EXPECT_EQ(t[1], 0);
            if (t[3] < 255) ++partial;
        }
    }
    EXPECT_GT(partial, 0) << "a turn between the grid's own directions blends";
}

// The frame's texels as the sheet holds them.
Pixels read(const engine::SpriteFrame& frame) {
    const engine::Texture::TexelRect at{
        static_cast<int>(frame.rect.origin.x), static_cast<int>(frame.rect.origin.y),
        static_cast<int>(frame.rect.size.width), static_cast<int>(frame.rect.size.height)};
    auto texels = frame.texture->readRects(std::span(&at, 1));
    EXPECT_TRUE(texels) << texels.error();
    return texels ? texels->front() : Pixels{};
}

TEST(TurnedFramesTest, EachFrameIsThePictureTurnedByItsShareOfThePeriod) {
    const Pixels picture = oneTexel(6, 6, 5, 2);
    const int count = 5;
    auto frames = TurnedFrames::create(picture, count, 90.f);
    ASSERT_TRUE(frames) << frames.error();
    EXPECT_EQ(frames->getCount(), count);
    EXPECT_FALSE(frames->frame(0).texture->isOpaque());
    for (const int turn : {0, 3, 4, 5, 7, -1}) {
        SCOPED_TRACE(turn);
        const engine::SpriteFrame frame = frames->frame(turn);
        EXPECT_EQ(frame.originalSize.width, 6.f);
        const int shown = ((turn % count) + count) % count;
        EXPECT_EQ(read(frame).rgba, TurnedFrames::turned(picture, 90.f * shown / count).rgba);
    }
}

TEST(TurnedFramesTest, FramesOverAColourAreThePictureDrawnOverIt) {
    Pixels picture = oneTexel(4, 4, 1, 1);
    picture.rgba[(2 * 4 + 2) * 4 + 2] = 200;  // a blue texel at (2, 2), a quarter opaque
    picture.rgba[(2 * 4 + 2) * 4 + 3] = 64;
    const engine::Color3B under{250, 248, 239};
    auto frames = TurnedFrames::create(picture, 3, 30.f, under);
    ASSERT_TRUE(frames) << frames.error();
    EXPECT_TRUE(frames->frame(0).texture->isOpaque()) << "copied unblended";
    const Pixels upright = read(frames->frame(0));
    const auto at = [&](int x, int y) { return texel(upright, x, y); };
    for (const auto& [x, y, r, g, b] :
         {std::tuple{1, 1, 255, 0, 0}, std::tuple{0, 3, 250, 248, 239},
          std::tuple{2, 2, 187, 186, 229}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(at(x, y)[0], r);
        EXPECT_EQ(at(x, y)[1], g);
        EXPECT_EQ(at(x, y)[2], b);
        EXPECT_EQ(at(x, y)[3], 255);
    }
    // The gaps between the frames are that colour too.
    const Pixels all = read(engine::SpriteFrame::whole(frames->frame(0).texture));
    for (size_t i = 3; i < all.rgba.size(); i += 4) ASSERT_EQ(all.rgba[i], 255) << i;
}

TEST(TurnedFramesTest, RefusesNoFramesAndAnEmptyPicture) {
    EXPECT_FALSE(TurnedFrames::create(oneTexel(4, 4, 0, 0), 0, 30.f));
    EXPECT_FALSE(TurnedFrames::create(Pixels{}, 3, 30.f));
    EXPECT_FALSE(TurnedFrames::create(Pixels{4, 4, std::vector<uint8_t>(12)}, 3, 30.f));
}

}  // namespace
