// Image files: PNG through libpng, WebP through libwebp, decoded to 4 bytes a pixel with
// straight alpha; PNG files written from RGBA pixels (screenshots).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/texture.h"

namespace engine {

// Width and height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// The size from a PNG file's header; fails when the file does not start like a PNG or claims a
// side over 16384 pixels.
Result<PixelSize> readPngSize(const std::string& path);

// Decodes a PNG of exactly width x height into `pixels` (rows `pitch` bytes apart).
Status decodePngInto(const std::string& path, int width, int height, uint8_t* pixels, int pitch,
                     Texture::ByteOrder order);

// Decodes a PNG of exactly width x height into new pixels in the given byte order.
Result<Texture::Pixels> decodePngFile(const std::string& path, int width, int height,
                                      Texture::ByteOrder order);

// Decodes a PNG or WebP file into RGBA pixels.
Result<Texture::Pixels> decodeImageFile(const std::string& path);

// Decodes only these rectangles of a PNG or WebP file of exactly width x height into RGBA pixels,
// one picture per rectangle. A plain 8-bit PNG is read a row at a time and only the rows the
// rectangles cover are kept; reading stops below the lowest one. Other files are decoded whole
// and cut. Fails when a rectangle is empty or leaves the image, or the file cannot be decoded.
Result<std::vector<Texture::Pixels>> decodeImageRects(const std::string& path, int width,
                                                      int height,
                                                      std::span<const Texture::TexelRect> rects);

// Reads a plain 8-bit PNG of exactly width x height a row at a time, handing `each` the row's
// number and its straight RGBA pixels, top row first, so a large image can be kept in another
// form without ever being decoded whole. Fails for a file that is no such PNG (interlaced,
// 16-bit, another gamma than sRGB's: decode those whole) or that cannot be read to its end.
Status readPngRows(const std::string& path, int width, int height,
                   const std::function<void(int, const uint8_t*)>& each);

// True when the rectangle is at least 1 x 1 and wholly inside a width x height image.
bool liesInside(const Texture::TexelRect& rect, int width, int height);

// The rectangle of the pixels as a picture of its own; the rectangle must lie inside them.
Texture::Pixels cropPixels(const Texture::Pixels& pixels, const Texture::TexelRect& rect);

// Writes the pixels as an RGBA PNG.
Status writePng(const Texture::Pixels& pixels, const std::string& path);

}  // namespace engine
