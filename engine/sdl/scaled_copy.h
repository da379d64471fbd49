// Making one scaled copy: the texels of a quad blit, scaled (and turned or mirrored) to the
// blit's pixel size with SDL's own stretchers, in the byte order the output blits fastest.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/sdl/quad_blit.h"
#include "engine/sdl/scaled_copies.h"

namespace engine {

// True when every one of the w x h pixels (4 bytes each, alpha last) has full alpha.
bool everyPixelOpaque(const uint8_t* pixels, int pitch, int w, int h);

// `source` holds the whole texture in SDL_PIXELFORMAT_RGBA32 or SDL_PIXELFORMAT_BGRA32; the copy
// is a texture of `renderer` in `format` (one of those two), blit.target.w x blit.target.h
// pixels, filtered linearly when `linear`. Where the texels copied have full alpha everywhere and
// `opaqueFormat` is not 0, the texture is in that format instead: the same bytes without alpha,
// which SDL copies to an output of that format by rows. Nullopt when SDL cannot make it.
std::optional<ScaledCopies::Copy> makeScaledCopy(SDL_Renderer* renderer, SDL_Surface* source,
                                                 const QuadBlit& blit, bool linear, Uint32 format,
                                                 Uint32 opaqueFormat);

}  // namespace engine
