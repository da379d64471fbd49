// Image files: PNG through libpng, WebP through libwebp, decoded to 4 bytes a pixel with
// straight alpha; PNG files written from RGBA pixels (screenshots).
#pragma once

#include <cstdint>
#include <string>

#include "engine/texture.h"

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

// Writes the pixels as an RGBA PNG.
bool writePng(const Texture::Pixels& pixels, const std::string& path, std::string* error);

}  // namespace engine
