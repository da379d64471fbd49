// A large picture read from a file, which the software renderer keeps in packed tiles, draws as
// the same picture decoded whole does, pixel for pixel, in pieces that cross the tiles' edges:
// copied one to one, scaled, mirrored, faded, turned through geometry, on an output of either
// byte order; and only the tiles drawn from are unpacked.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/image_file.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int kWide = 1100, kHigh = 1000;

Texture::Pixels picture() {
    Texture::Pixels pixels{kWide, kHigh, std::vector<uint8_t>(size_t{kWide} * kHigh * 4)};
    for (int y = 0; y < kHigh; ++y) {
        for (int x = 0; x < kWide; ++x) {
            uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * kWide + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = (x / 3 + y / 5) % 4 == 0 ? 90 : 255;
        }
    }
    return pixels;
}

// A quad over the design rectangle showing texels (x, y, w, h) of the picture, mirrored when
// `mirrored`.
struct Quad {
    std::vector<Vertex> vertices;
    std::vector<int> indices{0, 1, 2, 2, 1, 3};
};
Quad quad(Rect r, float x, float y, float w, float h, bool mirrored = false,
          Color4B colour = {255, 255, 255, 255}) {
    float u0 = x / kWide, u1 = (x + w) / kWide;
    const float v0 = y / kHigh, v1 = (y + h) / kHigh;
    if (mirrored) std::swap(u0, u1);
    return {{{{r.getMinX(), r.getMinY()}, {u0, v1}, colour},
             {{r.getMaxX(), r.getMinY()}, {u1, v1}, colour},
             {{r.getMinX(), r.getMaxY()}, {u0, v0}, colour},
             {{r.getMaxX(), r.getMaxY()}, {u1, v0}, colour}}};
}

std::vector<uint8_t> surfaceBytes(const SDL_Surface* surface) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        bytes.insert(bytes.end(), row, row + surface->w * 4);
    }
    return bytes;
}

TEST(AtlasTilesTest, APictureKeptInTilesDrawsAsOneHeldWhole) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("atlas_tiles_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "large.png").string();
    ASSERT_TRUE(writePng(picture(), path));
    // One to one across four tiles, scaled across tile edges, mirrored, faded, at an edge of
    // the picture, and turned a little (drawn as geometry).
    std::vector<Quad> quads = {
        quad({10, 700, 200, 90}, 100, 90, 200, 90), quad({20, 400, 300, 250}, 120, 250, 140, 130),
        quad({330, 380, 120, 300}, 900, 600, 200, 400, true),
        quad({250, 100, 60, 60}, 1040, 940, 60, 60, false, {255, 200, 120, 160})};
    Quad turned = quad({200, 50, 100, 40}, 500, 300, 100, 40);
    for (Vertex& v : turned.vertices) v.position.x += v.position.y * 0.3f;
    for (const bool onWindow : {false, true}) {
        SCOPED_TRACE(onWindow ? "on a window" : "offscreen");
        SDL_Window* windows[2] = {nullptr, nullptr};
        SDL_Surface* surfaces[2] = {nullptr, nullptr};
        std::unique_ptr<SdlRenderer> renderers[2];
        for (int i = 0; i < 2; ++i) {
            SDL_Renderer* native = nullptr;
            if (onWindow) {
                windows[i] = SDL_CreateWindow("tiles", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
                ASSERT_NE(windows[i], nullptr) << SDL_GetError();
                native = SDL_CreateRenderer(windows[i], -1, SDL_RENDERER_SOFTWARE);
            } else {
                surfaces[i] =
                    SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
                native = SDL_CreateSoftwareRenderer(surfaces[i]);
            }
            renderers[i] = SdlRenderer::create(native, {480, 800});
            ASSERT_NE(renderers[i], nullptr) << SDL_GetError();
        }
        // The second renderer draws the turned quad first, which makes it hold the picture
        // whole, as it did before tiles: the reference.
        const std::shared_ptr<Texture> textures[2] = {Texture::createFromFile(path),
                                                      Texture::createFromFile(path)};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(textures[i], nullptr);
            renderers[i]->clear({10, 20, 30, 255});
            if (i == 1) {
                renderers[i]->drawTriangles(textures[i].get(), turned.vertices, turned.indices);
            }
            for (const Quad& q : quads) {
                renderers[i]->drawTriangles(textures[i].get(), q.vertices, q.indices);
            }
            if (i == 0) {
                renderers[i]->drawTriangles(textures[i].get(), turned.vertices, turned.indices);
            }
            renderers[i]->present();
        }
        std::vector<uint8_t> shown[2];
        for (int i = 0; i < 2; ++i) {
            SDL_RenderFlush(renderers[i]->getNative());
            shown[i] = surfaceBytes(onWindow ? SDL_GetWindowSurface(windows[i]) : surfaces[i]);
        }
        EXPECT_TRUE(shown[0] == shown[1]);
        // The turned quad needs the whole picture; the tiles hold a few of its 72 tiles.
        EXPECT_GT(renderers[0]->getTileBytes(), 0u);
        EXPECT_LT(renderers[0]->getTileBytes(), size_t{kWide} * kHigh);
        EXPECT_EQ(renderers[1]->getTileBytes(), 0u);
        for (int i = 0; i < 2; ++i) {
            renderers[i].reset();
            if (windows[i]) SDL_DestroyWindow(windows[i]);
            if (surfaces[i]) SDL_FreeSurface(surfaces[i]);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
