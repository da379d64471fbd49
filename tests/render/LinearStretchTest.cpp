// The linear stretch made a part at a time: whole, it gives SDL's own stretch pixel for pixel at
// any pair of sizes, and after a few source texels change, making again just the pixels that read
// them turns the old copy into the new one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/sdl/linear_stretch.h"

using namespace engine;

namespace {

// Rows are packed with no padding, so texel (x, y) starts at byte (y * w + x) * 4 and w * 4 is the
// pitch to hand on. The bytes begin as zeros.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> bytes;
    // The size is read from the members w and h, which are set first because they are declared
    // before bytes; the cast widens the product before it can overflow an int.
    Image(int width, int height) : w(width), h(height), bytes(static_cast<size_t>(w) * h * 4) {}
};

// The standard fixes what mt19937 yields for a seed, so a failing size fails again with the same
// texels. Alpha is noise too.
Image noise(int w, int h, unsigned seed) {
    Image image(w, h);
    std::mt19937 random(seed);
    for (uint8_t& b : image.bytes) b = static_cast<uint8_t>(random());
    return image;
}

// The reference that the tests compare with. Both surfaces only wrap the images' bytes, so SDL
// writes straight into `to`, and freeing the surfaces leaves the pixels with their vectors.
Image sdlStretch(Image& from, int w, int h) {
    Image to(w, h);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.bytes.data(), from.w, from.h, 32,
                                                             from.w * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(to.bytes.data(), w, h, 32, w * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(SDL_SoftStretchLinear(source, nullptr, target, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    return to;
}

// Source size, then target size, in pixels.
struct Sizes {
    int fromW, fromH, toW, toH;
};
// Shrunk a little (the board at rest) and a lot, grown, kept, one texel wide or high.
const Sizes kSizes[] = {{80, 104, 73, 95}, {37, 23, 9, 7}, {10, 10, 23, 17}, {8, 8, 8, 8},
                        {1, 5, 3, 4},      {64, 1, 13, 2}, {2, 3, 7, 11},    {300, 7, 299, 6}};

TEST(LinearStretchTest, WholeItIsSdlsStretch) {
    for (const Sizes& s : kSizes) {
        SCOPED_TRACE(testing::Message()
                     << s.fromW << "x" << s.fromH << " to " << s.toW << "x" << s.toH);
        Image from = noise(s.fromW, s.fromH, 7);
        const Image expected = sdlStretch(from, s.toW, s.toH);
        // An axis depends on two lengths only, not on texels, so one pair serves both calls below.
        const StretchAxis across(s.fromW, s.toW), down(s.fromH, s.toH);
        Image plain(s.toW, s.toH), swapped(s.toW, s.toH);
        const SDL_Rect all{0, 0, s.toW, s.toH};
        stretchLinearPart(from.bytes.data(), from.w * 4, across, down, plain.bytes.data(),
                          s.toW * 4, all, false);
        stretchLinearPart(from.bytes.data(), from.w * 4, across, down, swapped.bytes.data(),
                          s.toW * 4, all, true);
        EXPECT_EQ(plain.bytes, expected.bytes);
        // Mismatched pixels are counted, so a bad stretch gives one failure with a total, not one
        // for each pixel. Bytes 0 and 2 must have changed places while green and alpha stay put.
        size_t wrong = 0;
        for (size_t i = 0; i < expected.bytes.size(); i += 4) {
            wrong += swapped.bytes[i] == expected.bytes[i + 2] &&
                             swapped.bytes[i + 2] == expected.bytes[i] &&
                             swapped.bytes[i + 1] == expected.bytes[i + 1] &&
                             swapped.bytes[i + 3] == expected.bytes[i + 3]
                         ? 0
                         : 1;
        }
        EXPECT_EQ(wrong, 0u) << "red and blue swapped";
    }
}

// Starts from a correct copy of the old image, changes some texels, remakes only the span that
// reads them and expects the full new stretch. A span reported too small leaves stale pixels and
// fails.
TEST(LinearStretchTest, RemakingWhatReadsTheChangedTexelsGivesTheNewCopy) {
    struct Change {
        int x, y, w, h;
    };
    // A cell inside, the first and last columns and rows, a corner, one texel.
    const Change changes[] = {
        {40, 48, 8, 8}, {0, 0, 8, 104}, {72, 96, 8, 8}, {0, 96, 80, 8}, {13, 71, 1, 1}};
    // One shrinking pair, 80x104 to 73x95, and one growing pair, 10x10 to 23x17.
    for (const Sizes& s : {kSizes[0], kSizes[2]}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(testing::Message()
                         << s.toW << "x" << s.toH << ", change at " << c.x << "," << c.y);
            Image from = noise(s.fromW, s.fromH, 11);
            Image copy = sdlStretch(from, s.toW, s.toH);
            // Cut to the smaller image.
            const int x0 = std::min(c.x, s.fromW - 1), y0 = std::min(c.y, s.fromH - 1);
            // The ends are exclusive. As the starts are held to the last texel, every change keeps
            // at least one: in the 10x10 image the change at (40, 48) becomes x 9 to 10 and y 9 to
            // 10, its last corner texel.
            const int x1 = std::min(c.x + c.w, s.fromW), y1 = std::min(c.y + c.h, s.fromH);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    for (int b = 0; b < 4; ++b) {
                        uint8_t& v = from.bytes[(static_cast<size_t>(y) * s.fromW + x) * 4 + b];
                        // A byte never equals 255 minus itself, since 255 is odd, so every byte in
                        // the rectangle really changes.
                        v = static_cast<uint8_t>(255 - v);
                    }
                }
            }
            const StretchAxis across(s.fromW, s.toW), down(s.fromH, s.toH);
            // Turns the changed source columns and rows into the target columns and rows that read
            // them, again with exclusive ends, hence the subtraction for the rectangle's size.
            const StretchAxis::Span xs = across.reading(x0, x1), ys = down.reading(y0, y1);
            stretchLinearPart(from.bytes.data(), from.w * 4, across, down, copy.bytes.data(),
                              s.toW * 4, {xs.begin, ys.begin, xs.end - xs.begin, ys.end - ys.begin},
                              false);
            // The whole copy is compared, so pixels outside the remade rectangle must already have
            // been right.
            EXPECT_EQ(copy.bytes, sdlStretch(from, s.toW, s.toH).bytes);
        }
    }
}

}  // namespace
