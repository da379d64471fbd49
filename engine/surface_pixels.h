// Copying an SDL surface into straight RGBA pixels, shared by the image and text decoders.
#pragma once

#include "engine/texture.h"

struct SDL_Surface;

namespace engine {

// Converts `surface` to RGBA and copies its rows into `out`; the surface itself is left to the
// caller. False, with `out` untouched, when the conversion fails (SDL_GetError says why).
bool copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out);

}  // namespace engine
