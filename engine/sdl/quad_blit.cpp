// Quad blits: finds each quad of the list, reads which texture axis runs along which pixel axis
// from its corners, and keeps it only when its texel rectangle has whole-texel edges inside the
// texture, so a copy of those texels is exactly what the quad shows.
#include "engine/sdl/quad_blit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sdl/quad_clip.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-3f;

bool near(float a, float b) {
    return std::fabs(a - b) <= kTolerance;
}

bool isWhole(float v) {
    return near(v, std::round(v));
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// One axis of texels [lo, hi) from two whole-texel ends, within [0, size].
std::optional<std::array<int, 2>> texelSpan(float a, float b, int size) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    if (!isWhole(lo) || !isWhole(hi)) return std::nullopt;
    const int from = static_cast<int>(std::lround(lo)), to = static_cast<int>(std::lround(hi));
    if (from < 0 || to > size || to <= from) return std::nullopt;
    return std::array<int, 2>{from, to - from};
}

std::optional<QuadBlit> blitOf(const std::array<SDL_Vertex, 4>& c, int texelsWide, int texelsHigh) {
    for (int r = 1; r < 4; ++r) {
        if (!sameColor(c[r].color, c[0].color)) return std::nullopt;
    }
    const float x0 = c[0].position.x, x1 = c[1].position.x;
    const float y0 = c[0].position.y, y1 = c[2].position.y;
    if (!isWhole(x0) || !isWhole(x1) || !isWhole(y0) || !isWhole(y1)) return std::nullopt;
    std::array<float, 4> u{}, v{};
    for (int r = 0; r < 4; ++r) {
        u[r] = c[r].tex_coord.x * static_cast<float>(texelsWide);
        v[r] = c[r].tex_coord.y * static_cast<float>(texelsHigh);
    }
    QuadBlit blit{};
    // Corner 1 lies along x from corner 0, corner 2 along y.
    if (near(u[0], u[2]) && near(u[1], u[3]) && near(v[0], v[1]) && near(v[2], v[3])) {
        blit.orientation = {false, u[1] < u[0], v[2] < v[0]};
    } else if (near(u[0], u[1]) && near(u[2], u[3]) && near(v[0], v[2]) && near(v[1], v[3])) {
        blit.orientation = {true, u[2] < u[0], v[1] < v[0]};
    } else {
        return std::nullopt;
    }
    const bool turned = blit.orientation.turned;
    const auto columns = texelSpan(u[0], turned ? u[2] : u[1], texelsWide);
    const auto rows = texelSpan(v[0], turned ? v[1] : v[2], texelsHigh);
    if (!columns || !rows) return std::nullopt;
    blit.source = {(*columns)[0], (*rows)[0], (*columns)[1], (*rows)[1]};
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    blit.target = {left, top, static_cast<int>(std::lround(x1)) - left,
                   static_cast<int>(std::lround(y1)) - top};
    blit.color = c[0].color;
    return blit;
}

// True when the six indices from `first` lie on one line (a nine-slice's empty border), so
// their triangles cover no pixel.
bool coversNothing(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                   size_t first) {
    const SDL_FPoint p0 = vertices[indices[first]].position;
    bool sameX = true, sameY = true;
    for (size_t i = first + 1; i < first + 6; ++i) {
        const SDL_FPoint p = vertices[indices[i]].position;
        sameX = sameX && p.x == p0.x;
        sameY = sameY && p.y == p0.y;
    }
    return sameX || sameY;
}

}  // namespace

std::optional<std::vector<QuadBlit>> quadBlits(const std::vector<SDL_Vertex>& vertices,
                                               const std::vector<int>& indices, int texelsWide,
                                               int texelsHigh) {
    if (indices.empty() || indices.size() % 6 != 0 || texelsWide < 1 || texelsHigh < 1) {
        return std::nullopt;
    }
    for (const int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return std::nullopt;
    }
    std::vector<QuadBlit> blits;
    blits.reserve(indices.size() / 6);
    for (size_t i = 0; i < indices.size(); i += 6) {
        if (coversNothing(vertices, indices, i)) continue;
        const auto quad = quadAt(vertices, indices, i);
        if (!quad) return std::nullopt;
        std::array<SDL_Vertex, 4> corners{};
        for (int r = 0; r < 4; ++r) corners[r] = vertices[quad->vertexOfRole[r]];
        auto blit = blitOf(corners, texelsWide, texelsHigh);
        if (!blit) return std::nullopt;
        blits.push_back(*blit);
    }
    return blits;
}

}  // namespace engine
