// The software renderer's scaled copies: an image drawn scaled, mirrored or turned is cut by a
// clip without changing a pixel inside it, the store stays within its bound, a canvas keeps only
// the copy of its latest picture, and copies go with their texture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/renderer.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// Three different channel values, so red and blue changing places would show in the background as
// well.
constexpr Color4B kBackground{10, 20, 30, 255};

// A software renderer drawing into a surface in memory. The surface has the design's own size, 480
// by 800, so one design unit is one pixel.
struct Output {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    Output() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SdlRenderer::create(SDL_CreateSoftwareRenderer(surface), {480, 800});
    }
    // The renderer draws into the surface, so it has to go before the surface is freed.
    ~Output() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    // Returns the picture row by row from the top, pixel (x, y) at index y * 480 + x. SDL may hold
    // draws back in a queue, so without the flush the surface could lack the latest ones.
    std::vector<Color4B> pixels() {
        SDL_RenderFlush(renderer->getNative());
        std::vector<Color4B> out;
        for (int y = 0; y < 800; ++y) {
            // Rows are stepped by the pitch, which may be more than 480 * 4 bytes.
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < 480; ++x)
                out.push_back({row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
        }
        return out;
    }
};

// Texels of many colours, some of them half transparent unless `opaque`.
Texture::Pixels patternPixels(int w, int h, bool opaque = false) {
    Texture::Pixels pixels{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    // The casts keep each value modulo 256. Texel 0 is (0, 20, 100) and texel 1 is (37, 111, 113);
    // the factors are odd, so a channel repeats only after 256 texels. Unless opaque, texels 0, 3,
    // 6 and so on get alpha 128.
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = &pixels.rgba[static_cast<size_t>(i) * 4];
        p[0] = static_cast<uint8_t>(37 * i);
        p[1] = static_cast<uint8_t>(91 * i + 20);
        p[2] = static_cast<uint8_t>(13 * i + 100);
        p[3] = i % 3 == 0 && !opaque ? 128 : 255;
    }
    return pixels;
}

std::shared_ptr<Texture> pattern(int w, int h, bool opaque = false) {
    return Texture::createFromPixels(patternPixels(w, h, opaque));
}

// A quad over the design rectangle with the texture's corners (u0, v0) to (u1, v1), where
// texture v runs down the picture.
struct Quad {
    // Corners in the order bottom left, bottom right, top left, top right; the two triangles share
    // the edge between corners 1 and 2.
    std::vector<Vertex> vertices;
    std::vector<int> indices{0, 1, 2, 2, 1, 3};
};
// Design y runs up while v runs down, so the bottom corners take v1 and the top ones v0. Passing
// u0 and u1 exchanged mirrors the picture sideways, v0 and v1 exchanged turns it upside down. One
// colour tints all four corners.
Quad quad(Rect r, float u0, float v0, float u1, float v1, Color4B colour = {255, 255, 255, 255}) {
    return {{{{r.getMinX(), r.getMinY()}, {u0, v1}, colour},
             {{r.getMaxX(), r.getMinY()}, {u1, v1}, colour},
             {{r.getMinX(), r.getMaxY()}, {u0, v0}, colour},
             {{r.getMaxX(), r.getMaxY()}, {u1, v0}, colour}}};
}

// Draws three overlapping images once without a clip, then again under each cut. Inside the cut
// every pixel must equal the uncut draw, and outside it only the background may show.
TEST(ScaledCopyTest, ACutDrawShowsTheWholeDrawsPixelsInsideTheCut) {
    const auto smooth = pattern(7, 5);
    const auto sharp = pattern(6, 6);
    sharp->setSmooth(false);
    struct Image {
        const Texture* texture;
        Quad quad;
    };
    // Scaled smoothly past the screen's edge, mirrored and sharp, half faded.
    const Image images[] = {
        {smooth.get(), quad({-40.3f, 100.2f, 413.7f, 371.4f}, 0, 0, 1, 1)},
        {sharp.get(), quad({200, 300, 230.6f, 418.1f}, 1, 0, 0, 1)},
        {smooth.get(), quad({50, 500, 140, 560}, 0, 1, 1, 0, {255, 200, 100, 150})},
    };
    Output out;
    ASSERT_NE(out.renderer, nullptr);
    // The clear comes before the clip is set, so the background covers the surface outside the cut
    // too. The clip is taken off at the end so that it cannot reach into the next run.
    const auto drawAll = [&](std::optional<Rect> clip) {
        out.renderer->clear(kBackground);
        out.renderer->setClipRect(clip);
        for (const Image& image : images) {
            // The renderer has to promise exact clipping for each of these draws; the pixel
            // comparison below then holds it to that promise.
            EXPECT_TRUE(
                out.renderer->clipsExactly(image.texture, image.quad.vertices, image.quad.indices));
            out.renderer->drawTriangles(image.texture, image.quad.vertices, image.quad.indices);
        }
        out.renderer->setClipRect(std::nullopt);
        return out.pixels();
    };
    const std::vector<Color4B> whole = drawAll(std::nullopt);
    const Rect cuts[] = {
        {0, 0, 480, 800}, {13, 211, 97, 143}, {205.5f, 330, 3, 61}, {60, 230, 120, 350}};
    for (const Rect& cut : cuts) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut.origin.x << "," << cut.origin.y);
        const std::vector<Color4B> part = drawAll(cut);
        // The cut in surface pixels, where y runs down. Each edge is rounded by itself and the
        // size is the difference of the rounded edges: for the cut from x 205.5 to 208.5, lround
        // gives 206 and 209, so 3 columns, and y from 330 to 391 gives rows 409 up to 470,
        // exclusive.
        const SDL_Rect px{static_cast<int>(std::lround(cut.getMinX())),
                          800 - static_cast<int>(std::lround(cut.getMaxY())),
                          static_cast<int>(std::lround(cut.getMaxX())) -
                              static_cast<int>(std::lround(cut.getMinX())),
                          static_cast<int>(std::lround(cut.getMaxY())) -
                              static_cast<int>(std::lround(cut.getMinY()))};
        size_t wrong = 0;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 480; ++x) {
                const bool inside = x >= px.x && x < px.x + px.w && y >= px.y && y < px.y + px.h;
                const size_t i = static_cast<size_t>(y) * 480 + x;
                // Outside the cut the expected pixel is the background, so a draw spilling over
                // the clip counts as wrong just as a changed pixel inside does.
                wrong += part[i] == (inside ? whole[i] : kBackground) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Draws the same list on a window and on an RGBA surface, then compares colours and not bytes,
// since the window's surface may order its channels differently.
TEST(ScaledCopyTest, AWindowInAnotherByteOrderShowsTheSameColours) {
    SDL_Window* window = SDL_CreateWindow("scaled copies", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto onWindow =
        SdlRenderer::create(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), {480, 800});
    ASSERT_NE(onWindow, nullptr) << SDL_GetError();
    Output offscreen;
    ASSERT_NE(offscreen.renderer, nullptr);
    const auto image = pattern(7, 5);
    std::shared_ptr<Texture> canvas = Texture::createCanvas(3, 3);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->writePixels({0, 0, patternPixels(3, 3)}).ok());
    const Quad scaled = quad({10, 10, 300, 200}, 0, 0, 1, 1);
    const Quad mirrored = quad({20, 300, 90, 390}, 1, 0, 0, 1);
    const Quad painted = quad({100, 420, 400, 700}, 0, 0, 1, 1);
    // Opaque pictures go to a window without alpha as they are, scaled and unscaled.
    const auto solid = pattern(9, 4, true);
    const Quad solidScaled = quad({300, 20, 470, 150}, 0, 0, 1, 1);
    const Quad solidPlain = quad({400, 300, 409, 304}, 0, 0, 1, 1);
    const Quad solidFaded = quad({300, 200, 470, 290}, 0, 0, 1, 1, {255, 255, 255, 100});
    // Both renderers get the same draws in the same order, which matters because the half
    // transparent texels and the faded quad blend with what is already there.
    for (SdlRenderer* r : {onWindow.get(), offscreen.renderer.get()}) {
        r->clear(kBackground);
        r->drawTriangles(image.get(), scaled.vertices, scaled.indices);
        r->drawTriangles(image.get(), mirrored.vertices, mirrored.indices);
        r->drawTriangles(canvas.get(), painted.vertices, painted.indices);
        r->drawTriangles(solid.get(), solidScaled.vertices, solidScaled.indices);
        r->drawTriangles(solid.get(), solidPlain.vertices, solidPlain.indices);
        r->drawTriangles(solid.get(), solidFaded.vertices, solidFaded.indices);
        r->present();
    }
    const std::vector<Color4B> expected = offscreen.pixels();
    // The window's software renderer draws into this very surface, so after the present it holds
    // the picture.
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    size_t wrong = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 480; ++x) {
            const auto* row = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch;
            Uint32 pixel = 0;
            // SDL_GetRGB wants the pixel as one 32-bit number and undoes the channel order by the
            // surface's format. This reads four bytes a pixel; memcpy does so without assuming
            // alignment.
            std::memcpy(&pixel, row + x * 4, 4);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, shown->format, &r, &g, &b);
            const Color4B& e = expected[static_cast<size_t>(y) * 480 + x];
            // A faded picture without alpha is blended by another of SDL's blitters, which
            // rounds to within 2 of the other.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
            // Alpha is left out of the comparison, because a window's surface need not have any.
            wrong += near(e.r, r) && near(e.g, g) && near(e.b, b) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // The renderer goes before the window it draws on.
    onWindow.reset();
    SDL_DestroyWindow(window);
}

TEST(ScaledCopyTest, WhatNoCopyDrawsIsNotCalledExactToCut) {
    Output out;
    ASSERT_NE(out.renderer, nullptr);
    const auto image = pattern(8, 8);
    Quad shaded = quad({10, 10, 200, 200}, 0, 0, 1, 1);
    // One corner of another colour makes a gradient over the quad, so no single tint fits the
    // whole picture.
    shaded.vertices[3].color = {255, 0, 0, 255};
    EXPECT_FALSE(out.renderer->clipsExactly(image.get(), shaded.vertices, shaded.indices));
    // Far larger than any copy is kept for.
    const Quad huge = quad({-2000, -2000, 2500, 2500}, 0, 0, 1, 1);
    EXPECT_FALSE(out.renderer->clipsExactly(image.get(), huge.vertices, huge.indices));
    const Quad plain = quad({10, 10, 18, 18}, 0, 0, 1, 1);
    // The counterpart to the two refusals: an evenly coloured quad of moderate size is accepted,
    // so a renderer that refused everything would fail here.
    EXPECT_TRUE(out.renderer->clipsExactly(image.get(), plain.vertices, plain.indices));
}

// Sixty copies of 320 * 320 * 4 = 409600 bytes would take about 24.6 MB. The vector keeps every
// texture alive, so copies can leave only to make room, not because their texture went. The bound
// is checked after each draw, not just at the end.
TEST(ScaledCopyTest, TheStoreStaysWithinItsBound) {
    Output out;
    ASSERT_NE(out.renderer, nullptr);
    // Each image is a copy of its own, about 0.4 MB.
    std::vector<std::shared_ptr<Texture>> images;
    for (int i = 0; i < 60; ++i) {
        images.push_back(pattern(16, 16));
        const Quad q = quad({0, 0, 320, 320}, 0, 0, 1, 1);
        out.renderer->drawTriangles(images.back().get(), q.vertices, q.indices);
        EXPECT_LE(out.renderer->getScaledCopyBytes(), ScaledCopies::kMaxBytes);
    }
    // Fewer than 60 proves that copies were dropped; more than 20 proves that the store does not
    // throw away nearly everything when it fills.
    const size_t kept = out.renderer->getScaledCopyCount();
    EXPECT_LT(kept, 60u);
    EXPECT_GT(kept, 20u);
    // Drawn again, the latest image's kept copy serves.
    const Quad again = quad({0, 0, 320, 320}, 0, 0, 1, 1);
    out.renderer->drawTriangles(images.back().get(), again.vertices, again.indices);
    EXPECT_EQ(out.renderer->getScaledCopyCount(), kept);
}

TEST(ScaledCopyTest, ALargeCopyIsKeptAtItsLatestSizeOnly) {
    Output out;
    ASSERT_NE(out.renderer, nullptr);
    const auto image = pattern(16, 16);
    const auto icon = pattern(4, 4);
    // A pinch: every frame another size of the same picture, about 0.4 MB each; a small icon
    // drawn at two sizes keeps both.
    for (int i = 0; i < 30; ++i) {
        // Sides run from 300 to 329, so no size comes twice and every frame needs a new copy of
        // the large picture.
        const float side = 300.f + static_cast<float>(i);
        const Quad q = quad({0, 0, side, side}, 0, 0, 1, 1);
        out.renderer->drawTriangles(image.get(), q.vertices, q.indices);
        for (const float iconSide : {20.f, 40.f}) {
            const Quad small = quad({0, 0, iconSide, iconSide}, 0, 0, 1, 1);
            out.renderer->drawTriangles(icon.get(), small.vertices, small.indices);
        }
    }
    // One copy of the large picture at its last size and two of the icon. At four bytes a pixel
    // that is 329 * 329 * 4 + 1600 + 6400 = 440964 bytes, well under the 1048576 allowed.
    EXPECT_EQ(out.renderer->getScaledCopyCount(), 3u);
    EXPECT_LT(out.renderer->getScaledCopyBytes(), size_t{1} << 20);
}

TEST(ScaledCopyTest, ACanvasKeepsOnlyTheCopyOfItsLatestPicture) {
    Output out;
    ASSERT_NE(out.renderer, nullptr);
    std::shared_ptr<Texture> canvas = Texture::createCanvas(4, 4);
    ASSERT_NE(canvas, nullptr);
    // Fills the whole canvas with one colour. The ASSERT inside leaves only this lambda, not the
    // test.
    const auto paint = [&](Color4B c) {
        Texture::Patch patch;
        patch.pixels = {4, 4, std::vector<uint8_t>(4 * 4 * 4)};
        for (size_t i = 0; i < patch.pixels.rgba.size(); i += 4) {
            patch.pixels.rgba[i] = c.r;
            patch.pixels.rgba[i + 1] = c.g;
            patch.pixels.rgba[i + 2] = c.b;
            patch.pixels.rgba[i + 3] = c.a;
        }
        ASSERT_TRUE(canvas->writePixels(patch).ok());
    };
    const Quad q = quad({100, 100, 150, 150}, 0, 0, 1, 1);
    const Color4B colours[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    // The count must stay at one while the picture changes, and the colour must be the new one, so
    // neither piling up copies nor showing a stale one passes.
    for (const Color4B& c : colours) {
        paint(c);
        out.renderer->clear(kBackground);
        out.renderer->drawTriangles(canvas.get(), q.vertices, q.indices);
        EXPECT_EQ(out.renderer->getScaledCopyCount(), 1u);
        // Design point (125, 125) lies in row 800 - 125 = 675 from the top, well inside the quad.
        // The canvas has one flat colour, so scaling cannot alter it there.
        EXPECT_EQ(out.pixels()[static_cast<size_t>(800 - 125) * 480 + 125], c);
    }
    // Drops the test's hold on the canvas. The count is read only after a present, so this test
    // does not demand that the copy vanish at once.
    canvas.reset();
    out.renderer->present();
    EXPECT_EQ(out.renderer->getScaledCopyCount(), 0u) << "the canvas is gone";
}

// Two renderers that live through all the steps, one on a window and one off screen, follow a
// canvas repainted piece by piece. After each step their pictures must equal, byte for byte, those
// of renderers made new for that step.
TEST(ScaledCopyTest, ACanvasRepaintedInPartLooksAsOneScaledAfresh) {
    SDL_Window* window = SDL_CreateWindow("scaled copies", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    SDL_Window* second = SDL_CreateWindow("scaled afresh", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_NE(second, nullptr) << SDL_GetError();
    auto onWindow =
        SdlRenderer::create(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), {480, 800});
    ASSERT_NE(onWindow, nullptr) << SDL_GetError();
    Output offscreen;
    ASSERT_NE(offscreen.renderer, nullptr);
    // Takes the raw bytes in the window's own format, leaving out any padding at the row ends.
    // Four bytes a pixel are assumed.
    const auto windowPixels = [](SDL_Window* w) {
        const SDL_Surface* surface = SDL_GetWindowSurface(w);
        std::vector<uint8_t> bytes;
        if (!surface) return bytes;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            bytes.insert(bytes.end(), row, row + surface->w * 4);
        }
        return bytes;
    };
    std::shared_ptr<Texture> canvas = Texture::createCanvas(80, 104);
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->writePixels({0, 0, patternPixels(80, 104, true)}).ok());
    // Shrunk a little with smoothing, as the board's picture is at rest.
    const Quad q = quad({100, 100, 173, 195}, 0, 0, 1, 1);
    // A rectangle of canvas texels to repaint, and whether its new texels are all opaque.
    struct Step {
        int x, y, w, h;
        bool opaque;
    };
    // A cell, the edges and a corner, two cells at once, then half transparent texels.
    const Step steps[] = {{40, 48, 8, 8, true}, {0, 0, 8, 104, true},  {72, 96, 8, 8, true},
                          {8, 8, 16, 8, true},  {24, 64, 8, 8, false}, {48, 16, 8, 8, false}};
    // Clearing first matters once the canvas has half transparent texels: they must blend with the
    // background, not with the frame before.
    const auto shown = [&](SdlRenderer& r) {
        r.clear(kBackground);
        r.drawTriangles(canvas.get(), q.vertices, q.indices);
        r.present();
    };
    // Shown once before any step, so both lasting renderers already hold a copy when the first
    // repaint comes.
    shown(*onWindow);
    shown(*offscreen.renderer);
    unsigned seed = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "repainted at " << step.x << "," << step.y);
        Texture::Patch patch{step.x, step.y, patternPixels(step.w, step.h, step.opaque)};
        // Equal sized patches would otherwise carry the same texels. Only red is shifted, by 41
        // more at each step and modulo 256: in the third step the first texel's red goes from 0 to
        // 123.
        for (size_t i = 0; i < patch.pixels.rgba.size(); i += 4) {
            patch.pixels.rgba[i] = static_cast<uint8_t>(patch.pixels.rgba[i] + 41 * seed);
        }
        ++seed;
        // Steps add up: the canvas keeps the earlier patches, so a mistake in one step can still
        // show in a later one.
        ASSERT_TRUE(canvas->writePixels(patch).ok());
        shown(*onWindow);
        shown(*offscreen.renderer);
        // The repaint must bring the one copy up to date or replace it, not add a second.
        EXPECT_EQ(offscreen.renderer->getScaledCopyCount(), 1u);
        // The same canvas scaled whole by a renderer that never saw it before.
        Output fresh;
        // Made inside the loop, so it starts each step without any copy and has to scale the
        // canvas whole.
        ASSERT_NE(fresh.renderer, nullptr);
        shown(*fresh.renderer);
        const std::vector<Color4B> expected = fresh.pixels();
        EXPECT_TRUE(offscreen.pixels() == expected);
        // And on a window, whose byte order the copies take.
        auto freshOnWindow =
            SdlRenderer::create(SDL_CreateRenderer(second, -1, SDL_RENDERER_SOFTWARE), {480, 800});
        // SDL allows one renderer to a window. This one ends with the loop body, which frees the
        // second window for the next step's.
        ASSERT_NE(freshOnWindow, nullptr) << SDL_GetError();
        shown(*freshOnWindow);
        // No tolerance is needed here: both windows are drawn by the same kind of renderer, so
        // their bytes can be compared directly.
        EXPECT_TRUE(windowPixels(window) == windowPixels(second)) << "on a window";
    }
    onWindow.reset();
    SDL_DestroyWindow(window);
    SDL_DestroyWindow(second);
}

}  // namespace
