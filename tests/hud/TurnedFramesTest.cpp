// TurnedFrames: the way a turn goes, the colour at the edge of what it turns, and the sheet of
// frames a turning glow is drawn from.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST(TurnedFramesTest, EachFrameIsThePictureTurnedByItsShareOfThePeriod) {
    const Pixels picture = oneTexel(6, 6, 5, 2);
    auto texture = engine::Texture::createFromPixels(picture);
    ASSERT_TRUE(texture) << texture.error();
    const int count = 5;
    auto frames = TurnedFrames::create(engine::SpriteFrame::whole(texture.value()), count, 90.f);
    ASSERT_TRUE(frames) << frames.error();
    EXPECT_EQ(frames->getCount(), count);
    for (const int turn : {0, 3, 4, 5, 7, -1}) {
        SCOPED_TRACE(turn);
        const engine::SpriteFrame frame = frames->frame(turn);
        EXPECT_EQ(frame.originalSize.width, 6.f);
        const int shown = ((turn % count) + count) % count;
        const Pixels expected = TurnedFrames::turned(picture, 90.f * shown / count);
        const engine::Texture::TexelRect at{static_cast<int>(frame.rect.origin.x),
                                            static_cast<int>(frame.rect.origin.y), 6, 6};
        auto read = frame.texture->readRects(std::span(&at, 1));
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->front().rgba, expected.rgba);
    }
}

TEST(TurnedFramesTest, RefusesAPictureItCannotTurnWhole) {
    auto texture = engine::Texture::createFromPixels(oneTexel(4, 4, 0, 0));
    ASSERT_TRUE(texture);
    engine::SpriteFrame turned = engine::SpriteFrame::whole(texture.value());
    turned.rotated = true;
    engine::SpriteFrame trimmed = engine::SpriteFrame::whole(texture.value());
    trimmed.originalSize = {6, 6};
    for (const engine::SpriteFrame& frame : {turned, trimmed, engine::SpriteFrame{}}) {
        EXPECT_FALSE(TurnedFrames::create(frame, 3, 30.f));
    }
    EXPECT_FALSE(TurnedFrames::create(engine::SpriteFrame::whole(texture.value()), 0, 30.f));
}

}  // namespace
