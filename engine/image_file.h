// Image files: PNG through libpng, WebP through libwebp, decoded to 4 bytes a pixel with
// straight alpha; PNG screenshots written from SDL surfaces.
#pragma once

#include <cstdint>
#include <string>

#include "engine/texture.h"

struct SDL_Surface;

namespace engine {

// The size from a PNG file's header; false when the file does not start like a PNG or claims a
// side over 16384 pixels.
bool readPngSize(const std::string& path, int& width, int& height);

// Decodes a PNG of exactly width x height into `pixels` (rows `pitch` bytes apart).
bool decodePngInto(const std::string& path, int width, int height, uint8_t* pixels, int pitch,
                   Texture::ByteOrder order);

// Decodes a PNG of exactly width x height into new pixels in the given byte order.
bool decodePngFile(const std::string& path, int width, int height, Texture::ByteOrder order,
                   Texture::Pixels& out);

// Decodes a PNG or WebP file into RGBA pixels; false with the reason in *error otherwise.
bool decodeImageFile(const std::string& path, Texture::Pixels& out, std::string* error);

// Converts `surface` to RGBA and copies its rows into `out`; the surface itself is left to the
// caller. False, with `out` untouched, when the conversion fails (SDL_GetError says why).
bool copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out);

// Writes the surface (any pixel format SDL can convert) as an RGBA PNG.
bool writePng(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace engine
