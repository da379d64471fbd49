// Copying SDL surfaces into the engine's RGBA pixel buffers (rendered text, read-back frames).
#pragma once

#include <SDL.h>

#include "engine/result.h"
#include "engine/texture.h"

namespace engine {

// Converts `surface` to RGBA and copies its rows into `out`; the surface itself is left to the
// caller. Fails, with `out` untouched, when the conversion does.
Status copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out);

}  // namespace engine
