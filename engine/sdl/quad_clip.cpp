// Quad clipping: finds the quads of a triangle list, cuts them to the box on texel edges and
// re-emits them with their corners in the same roles, so SDL still sees plain rectangles.
#include "engine/sdl/quad_clip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

namespace engine {
namespace {

int roleOf(const SDL_FPoint& p, float maxX, float maxY) {
    return (p.x == maxX ? 1 : 0) | (p.y == maxY ? 2 : 0);
}

}  // namespace

std::optional<Quad> quadAt(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                           size_t first) {
    if (first + 6 > indices.size()) return std::nullopt;
    float minX = vertices[indices[first]].position.x, maxX = minX;
    float minY = vertices[indices[first]].position.y, maxY = minY;
    for (size_t i = first; i < first + 6; ++i) {
        const SDL_FPoint p = vertices[indices[i]].position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (minX == maxX || minY == maxY) return std::nullopt;
    Quad quad{};
    quad.vertexOfRole.fill(-1);
    for (size_t i = 0; i < 6; ++i) {
        const int vertex = indices[first + i];
        const SDL_FPoint p = vertices[vertex].position;
        if ((p.x != minX && p.x != maxX) || (p.y != minY && p.y != maxY)) return std::nullopt;
        const int role = roleOf(p, maxX, maxY);
        if (quad.vertexOfRole[role] != -1 && quad.vertexOfRole[role] != vertex) return std::nullopt;
        quad.vertexOfRole[role] = vertex;
        quad.roleOfIndex[i] = role;
    }
    if (std::find(quad.vertexOfRole.begin(), quad.vertexOfRole.end(), -1) !=
        quad.vertexOfRole.end()) {
        return std::nullopt;
    }
    // Each triangle needs three corners, and the corner each one lacks must be opposite the
    // other's: then they share a diagonal and cover the rectangle once.
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int i = 0; i < 3; ++i) seen |= 1 << quad.roleOfIndex[t * 3 + i];
        if (std::popcount(static_cast<unsigned>(seen)) != 3) return std::nullopt;
        missing[t] = std::countr_zero(static_cast<unsigned>(~seen & 15));
    }
    if (missing[0] + missing[1] != 3) return std::nullopt;
    return quad;
}

namespace {

// A stretch of one axis: pixel ends and the texture coordinates (in texels) given to them.
struct Piece {
    float p0, p1;
    float t0, t1;
};

// The visible part of [lo, hi] (texture coordinate tLo at lo, tHi at hi) within [clipLo, clipHi].
// With texels, it is cut where texel edges fall: the partly visible first and last texels are
// pieces of their own, given that whole texel, and the whole texels between make one piece.
std::vector<Piece> visiblePieces(float lo, float hi, float clipLo, float clipHi, float tLo,
                                 float tHi, bool texels) {
    const float c0 = std::max(lo, clipLo), c1 = std::min(hi, clipHi);
    if (c0 >= c1) return {};
    if (c0 == lo && c1 == hi) return {{lo, hi, tLo, tHi}};
    const float perPixel = (tHi - tLo) / (hi - lo);
    const auto texelAt = [&](float p) { return tLo + (p - lo) * perPixel; };
    if (!texels || tHi == tLo) return {{c0, c1, texelAt(c0), texelAt(c1)}};
    // In s = dir * t the texture coordinate grows along the axis; its edges stay whole numbers.
    const float dir = tHi > tLo ? 1.f : -1.f;
    const float s0 = dir * texelAt(c0), s1 = dir * texelAt(c1);
    const float first = std::floor(s0) + 1, last = std::ceil(s1) - 1;
    const auto pixelAt = [&](float s) {
        return std::clamp(std::round(lo + (dir * s - tLo) / perPixel), c0, c1);
    };
    std::vector<Piece> pieces;
    const auto add = [&](float p0, float p1, float sFrom, float sTo) {
        if (p1 > p0) pieces.push_back({p0, p1, dir * sFrom, dir * sTo});
    };
    if (first > last) {
        add(c0, c1, std::floor(s0), std::floor(s0) + 1);
        return pieces;
    }
    add(c0, pixelAt(first), first - 1, first);
    if (last > first) add(pixelAt(first), pixelAt(last), first, last);
    add(pixelAt(last), c1, last, last + 1);
    return pieces;
}

uint8_t mix(uint8_t a, uint8_t b, float f) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * f));
}

SDL_Color mix(SDL_Color a, SDL_Color b, float f) {
    return {mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f), mix(a.a, b.a, f)};
}

// True when a textured quad's u follows x alone and its v follows y alone. Others (a frame
// packed turned in its atlas, a sprite turned a quarter) are left for SDL to clip.
bool runsAlongAxes(const std::array<SDL_Vertex, 4>& c) {
    return c[0].tex_coord.y == c[1].tex_coord.y && c[2].tex_coord.y == c[3].tex_coord.y &&
           c[0].tex_coord.x == c[2].tex_coord.x && c[1].tex_coord.x == c[3].tex_coord.x;
}

std::array<SDL_Vertex, 4> cornersOf(const Quad& quad, const std::vector<SDL_Vertex>& vertices) {
    std::array<SDL_Vertex, 4> c{};
    for (int r = 0; r < 4; ++r) c[r] = vertices[quad.vertexOfRole[r]];
    return c;
}

// Cuts one quad and appends its visible pieces (texture coordinates in texels when textured).
void emitClipped(const std::array<SDL_Vertex, 4>& c, const Quad& quad, std::vector<SDL_Vertex>& out,
                 std::vector<int>& indices, PixelBox box, float texelsWide, float texelsHigh) {
    const bool textured = texelsWide > 0;
    const float x0 = c[0].position.x, x1 = c[1].position.x;
    const float y0 = c[0].position.y, y1 = c[2].position.y;
    const auto columns = visiblePieces(x0, x1, box.x0, box.x1, c[0].tex_coord.x * texelsWide,
                                       c[1].tex_coord.x * texelsWide, textured);
    const auto rows = visiblePieces(y0, y1, box.y0, box.y1, c[0].tex_coord.y * texelsHigh,
                                    c[2].tex_coord.y * texelsHigh, textured);
    for (const Piece& row : rows) {
        for (const Piece& column : columns) {
            const int base = static_cast<int>(out.size());
            for (int r = 0; r < 4; ++r) {
                const float x = (r & 1) ? column.p1 : column.p0;
                const float y = (r & 2) ? row.p1 : row.p0;
                const float fx = (x - x0) / (x1 - x0), fy = (y - y0) / (y1 - y0);
                SDL_Vertex v{};
                v.position = {x, y};
                v.color = mix(mix(c[0].color, c[1].color, fx), mix(c[2].color, c[3].color, fx), fy);
                if (textured) {
                    v.tex_coord = {((r & 1) ? column.t1 : column.t0) / texelsWide,
                                   ((r & 2) ? row.t1 : row.t0) / texelsHigh};
                }
                out.push_back(v);
            }
            for (const int role : quad.roleOfIndex) indices.push_back(base + role);
        }
    }
}

bool inside(const SDL_FPoint& p, PixelBox box) {
    return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1;
}

}  // namespace

bool reachesOutside(const std::vector<SDL_Vertex>& vertices, PixelBox box) {
    return std::any_of(vertices.begin(), vertices.end(),
                       [&](const SDL_Vertex& v) { return !inside(v.position, box); });
}

void clipQuadsToBox(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, PixelBox box,
                    int texelsWide, int texelsHigh) {
    const bool textured = texelsWide > 0 && texelsHigh > 0;
    if (!textured) texelsWide = texelsHigh = 0;
    std::vector<int> kept;
    kept.reserve(indices.size());
    size_t i = 0;
    while (i + 3 <= indices.size()) {
        const auto quad = quadAt(vertices, indices, i);
        if (!quad) {
            kept.insert(kept.end(), indices.begin() + static_cast<long>(i),
                        indices.begin() + static_cast<long>(i + 3));
            i += 3;
            continue;
        }
        const auto corners = cornersOf(*quad, vertices);
        const bool whole = std::all_of(corners.begin(), corners.end(), [&](const SDL_Vertex& v) {
            return inside(v.position, box);
        });
        if (whole || (textured && !runsAlongAxes(corners))) {
            kept.insert(kept.end(), indices.begin() + static_cast<long>(i),
                        indices.begin() + static_cast<long>(i + 6));
        } else {
            emitClipped(corners, *quad, vertices, kept, box, static_cast<float>(texelsWide),
                        static_cast<float>(texelsHigh));
        }
        i += 6;
    }
    indices = std::move(kept);
}

}  // namespace engine
