// Cutting axis-aligned quads down to the visible pixel box before they reach SDL, whose software
// renderer would otherwise scale a quad that reaches off the surface whole into a scratch image.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

namespace engine {

struct PixelBox {
    float x0, y0, x1, y1;
};

// An axis-aligned quad made of two triangles of a triangle list. Corner roles: bit 0 set at the
// larger x, bit 1 at the larger y.
struct Quad {
    std::array<int, 4> vertexOfRole;  // the vertex at each corner
    std::array<int, 6> roleOfIndex;   // the corner each of the six indices names
};

// The quad formed by the two triangles at indices[first..first + 6), if they form one.
std::optional<Quad> quadAt(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                           size_t first);

// Rewrites the triangle list (indices into vertices; pixel positions) so that every axis-aligned
// quad (two triangles sharing a diagonal) lies inside `box`; other triangles pass unchanged.
// A textured quad (texture of texelsWide x texelsHigh, zero when untextured) is cut only when
// its texture runs along its axes, and then on texel edges, each partly visible texel row or
// column drawn on its own, so that every piece copies whole texels as the uncut quad did.
void clipQuadsToBox(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, PixelBox box,
                    int texelsWide, int texelsHigh);

// True when some vertex lies outside the box.
bool reachesOutside(const std::vector<SDL_Vertex>& vertices, PixelBox box);

}  // namespace engine
