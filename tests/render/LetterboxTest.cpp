// A window of another shape than the design shows the game at one scale with bars beside it in
// the bar colour; what is drawn at a design point lands where that point maps to.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/renderer.h"
#include "engine/sdl/sdl_renderer.h"

using namespace engine;

namespace {

struct Output {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    explicit Output(Size pixels) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.width),
                                                 static_cast<int>(pixels.height), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
        renderer = SdlRenderer::create(SDL_CreateSoftwareRenderer(surface), {480, 800});
    }
    ~Output() {
        renderer.reset();
        SDL_FreeSurface(surface);
    }
    Color4B at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST(LetterboxTest, BarsTakeTheBarColourAndTheGameKeepsItsShape) {
    constexpr Color4B kBar{250, 248, 239, 255};
    constexpr Color4B kGame{0, 0, 0, 255};
    constexpr Color4B kMark{255, 0, 0, 255};
    struct Case {
        Size window;
        std::vector<std::pair<int, int>> bars;
        std::pair<int, int> game;
        std::pair<int, int> mark;  // where the design point (10, 790) is drawn
    };
    const std::vector<Case> cases = {
        {{960, 400}, {{10, 200}, {950, 200}}, {480, 200}, {365, 5}},
        {{480, 1600}, {{240, 10}, {240, 1590}}, {240, 800}, {10, 410}},
    };
    for (const Case& c : cases) {
        Output out(c.window);
        ASSERT_NE(out.renderer, nullptr);
        out.renderer->setBarColor(kBar);
        out.renderer->clear(kGame);
        // A small square at the design area's top-left corner.
        const std::vector<Vertex> quad = {{{0, 800}, {}, kMark},
                                          {{20, 800}, {}, kMark},
                                          {{20, 780}, {}, kMark},
                                          {{0, 780}, {}, kMark}};
        out.renderer->drawTriangles(nullptr, quad, std::vector<int>{0, 1, 2, 0, 2, 3});
        for (const auto& [x, y] : c.bars) EXPECT_EQ(out.at(x, y), kBar) << x << "," << y;
        EXPECT_EQ(out.at(c.game.first, c.game.second), kGame);
        EXPECT_EQ(out.at(c.mark.first, c.mark.second), kMark);
    }
}

}  // namespace
