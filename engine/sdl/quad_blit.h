// Reading a textured triangle list as rectangle copies: every two triangles that make an
// axis-aligned quad whose texture runs along its axes (straight, mirrored or turned a quarter)
// over whole texels, in one colour, become one copy of a texel rectangle to a pixel rectangle.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {

// How the texels of a copy lie on its pixels: unturned, texel columns run along the pixel
// columns; turned, texel columns run along the pixel rows. Reversed, the texture coordinate
// falls along the pixel axis it runs on.
struct BlitOrientation {
    bool turned = false;
    bool reverseU = false;
    bool reverseV = false;

    bool isPlain() const { return !turned && !reverseU && !reverseV; }
    bool operator==(const BlitOrientation&) const = default;
};

struct QuadBlit {
    SDL_Rect source;  // texels
    SDL_Rect target;  // output pixels, the whole quad
    BlitOrientation orientation;
    SDL_Color color;

    // True when the copy moves texels one to one, with no scaling and no turn.
    bool isOneToOne() const {
        return orientation.isPlain() && source.w == target.w && source.h == target.h;
    }
};

// The copies that draw `indices` (triangles, three indices each) over `vertices` (pixel
// positions on whole pixels, texture coordinates 0..1 of a texelsWide x texelsHigh texture), in
// order; nullopt when some triangle is not half of such a quad.
std::optional<std::vector<QuadBlit>> quadBlits(const std::vector<SDL_Vertex>& vertices,
                                               const std::vector<int>& indices, int texelsWide,
                                               int texelsHigh);

}  // namespace engine
