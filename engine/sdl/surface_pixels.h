// Copying SDL surfaces into the engine's RGBA pixel buffers (rendered text, read-back frames).
#pragma once

#include <SDL.h>

#include "engine/texture.h"

namespace engine {

// Converts `surface` to RGBA and copies its rows into `out`; the surface itself is left to the
// caller. False, with `out` untouched, when the conversion fails (SDL_GetError says why).
bool copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out);

}  // namespace engine
