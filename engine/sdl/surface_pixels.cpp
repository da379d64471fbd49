// Surface to RGBA: SDL converts the format, the rows are copied without the surface's padding.
#include "engine/sdl/surface_pixels.h"

#include <cstring>
#include <string>

namespace engine {

Status copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4, src + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return {};
}

}  // namespace engine
