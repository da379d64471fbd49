// Reading triangle lists as rectangle copies: which texels go to which pixels, how mirrored and
// turned quads are told apart, and what is left to the triangle path.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/sdl/quad_blit.h"

using namespace engine;

namespace {

// Feeds hand-made triangle lists to quadBlits and checks the rectangle copies it reads from them.
// A QuadSpec gives a quad in pixels and texels, and append() turns it into four vertices and six
// indices, so that several quads can share one list. The result is all or nothing: an empty
// optional means the list cannot be drawn as copies, so the tests check for a value before they
// look at single blits.
constexpr int kTexelsWide = 64, kTexelsHigh = 32;

// A quad from (x0, y0) to (x1, y1) in pixels, y down; texture coordinates per corner in the
// order top-left, top-right, bottom-left, bottom-right, in texels.
struct QuadSpec {
    float x0, y0, x1, y1;
    std::array<SDL_FPoint, 4> texels;
    SDL_Color color{255, 255, 255, 255};
};

// Corners go in as top-left, top-right, bottom-left, bottom-right, the order of QuadSpec::texels.
void append(const QuadSpec& q, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    // Taken before the corners are added: a second quad starts at 4, and its indices must point at
    // its own vertices.
    const int base = static_cast<int>(vertices.size());
    const SDL_FPoint corners[4] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x0, q.y1}, {q.x1, q.y1}};
    for (int i = 0; i < 4; ++i) {
        // Texels become fractions of the texture, so texel 4 of 64 is 0.0625; quadBlits gets the
        // texture's size to turn them back.
        vertices.push_back(
            {corners[i], q.color, {q.texels[i].x / kTexelsWide, q.texels[i].y / kTexelsHigh}});
    }
    // Both triangles share the diagonal from top-right to bottom-left.
    for (const int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
}

TEST(QuadBlitTest, ReadsTexelsPixelsAndOrientationOfEachQuad) {
    struct Case {
        const char* what;
        QuadSpec quad;
        SDL_Rect source, target;
        BlitOrientation orientation;
    };
    // Source and target always have positive sizes, and the direction is told by the flags alone.
    // Mirrored across runs from texel 12 to 4, which gives x 4, width 8 and the second flag. In
    // the turned case the texel column falls from 30 to 20 down the screen and the row rises from
    // 2 to 8 across it, so a 10 by 6 source fills a 6 by 10 target.
    const Case cases[] = {
        {"one to one",
         {10, 20, 26, 28, {{{4, 2}, {20, 2}, {4, 10}, {20, 10}}}},
         {4, 2, 16, 8},
         {10, 20, 16, 8},
         {}},
        {"scaled",
         {0, 0, 41, 7, {{{0, 0}, {64, 0}, {0, 32}, {64, 32}}}},
         {0, 0, 64, 32},
         {0, 0, 41, 7},
         {}},
        {"mirrored across",
         {5, 5, 13, 9, {{{12, 0}, {4, 0}, {12, 4}, {4, 4}}}},
         {4, 0, 8, 4},
         {5, 5, 8, 4},
         {false, true, false}},
        {"upside down",
         {5, 5, 13, 9, {{{4, 4}, {12, 4}, {4, 0}, {12, 0}}}},
         {4, 0, 8, 4},
         {5, 5, 8, 4},
         {false, false, true}},
        // A frame packed turned in its atlas: its texel columns run down the screen.
        {"turned",
         {0, 0, 6, 10, {{{30, 2}, {30, 8}, {20, 2}, {20, 8}}}},
         {20, 2, 10, 6},
         {0, 0, 6, 10},
         {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        append(c.quad, vertices, indices);
        const auto blits = quadBlits(vertices, indices, kTexelsWide, kTexelsHigh);
        ASSERT_TRUE(blits.has_value());
        ASSERT_EQ(blits->size(), 1u);
        const QuadBlit& b = blits->front();
        EXPECT_EQ(b.source.x, c.source.x);
        EXPECT_EQ(b.source.y, c.source.y);
        EXPECT_EQ(b.source.w, c.source.w);
        EXPECT_EQ(b.source.h, c.source.h);
        EXPECT_EQ(b.target.x, c.target.x);
        EXPECT_EQ(b.target.y, c.target.y);
        EXPECT_EQ(b.target.w, c.target.w);
        EXPECT_EQ(b.target.h, c.target.h);
        EXPECT_TRUE(b.orientation == c.orientation);
    }
}

TEST(QuadBlitTest, LeavesWhatNoCopyDrawsToTheTrianglePath) {
    const std::array<SDL_FPoint, 4> whole{{{0, 0}, {16, 0}, {0, 8}, {16, 8}}};
    struct Case {
        const char* what;
        QuadSpec quad;
    };
    // Each case breaks one condition: whole texel edges, texels inside the 64 wide texture, whole
    // pixel edges, and a source that is an upright rectangle. In the sheared one the lower edge
    // starts 4 texels to the right of the upper.
    const Case cases[] = {
        {"texel edges between texels", {0, 0, 16, 8, {{{0.5f, 0}, {16, 0}, {0.5f, 8}, {16, 8}}}}},
        {"off the texture", {0, 0, 16, 8, {{{60, 0}, {70, 0}, {60, 8}, {70, 8}}}}},
        {"pixel edges between pixels", {0.5f, 0, 16, 8, whole}},
        {"texture sheared", {0, 0, 16, 8, {{{0, 0}, {16, 0}, {4, 8}, {20, 8}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        append(c.quad, vertices, indices);
        EXPECT_FALSE(quadBlits(vertices, indices, kTexelsWide, kTexelsHigh).has_value());
    }

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    append({0, 0, 16, 8, whole}, vertices, indices);
    // A copy takes one tint for the whole rectangle, so a single differing corner is enough to
    // refuse it.
    vertices[3].color = {255, 0, 0, 255};
    EXPECT_FALSE(quadBlits(vertices, indices, kTexelsWide, kTexelsHigh).has_value())
        << "corners of two colours";
    // With the colour put back the same list is accepted, which shows that the colour alone was
    // the cause.
    vertices[3].color = vertices[0].color;
    ASSERT_TRUE(quadBlits(vertices, indices, kTexelsWide, kTexelsHigh).has_value());
    // Keeps only the first triangle, half of a rectangle.
    indices.resize(3);
    EXPECT_FALSE(quadBlits(vertices, indices, kTexelsWide, kTexelsHigh).has_value())
        << "a lone triangle";
}

TEST(QuadBlitTest, SkipsQuadsThatCoverNoPixel) {
    // A nine-slice whose borders are empty: only its middle covers pixels.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Zero width, so it is left out of the result and does not make quadBlits refuse the list. The
    // third quad has neither width nor height.
    append({0, 0, 0, 90, {{{0, 0}, {0, 0}, {0, 30}, {0, 30}}}}, vertices, indices);
    append({0, 0, 480, 90, {{{0, 0}, {40, 0}, {0, 30}, {40, 30}}}}, vertices, indices);
    append({480, 90, 480, 90, {{{40, 30}, {40, 30}, {40, 30}, {40, 30}}}}, vertices, indices);
    const auto blits = quadBlits(vertices, indices, kTexelsWide, kTexelsHigh);
    ASSERT_TRUE(blits.has_value());
    ASSERT_EQ(blits->size(), 1u);
    EXPECT_EQ(blits->front().target.w, 480);
}

// Later quads are painted over earlier ones, so a changed order would change the picture.
TEST(QuadBlitTest, KeepsTheOrderOfManyQuads) {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int i = 0; i < 5; ++i) {
        // Steps of 10 pixels and 8 texels differ, so mixing up source and target would show: quad
        // 3 has target x 30 and source x 24.
        const float x = 10.f * i, u = 8.f * i;
        append({x, 0, x + 10, 10, {{{u, 0}, {u + 8, 0}, {u, 8}, {u + 8, 8}}}}, vertices, indices);
    }
    const auto blits = quadBlits(vertices, indices, kTexelsWide, kTexelsHigh);
    ASSERT_TRUE(blits.has_value());
    ASSERT_EQ(blits->size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ((*blits)[i].target.x, 10 * i);
        EXPECT_EQ((*blits)[i].source.x, 8 * i);
    }
}

}  // namespace
