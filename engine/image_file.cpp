// Image files: libpng's simplified reader and writer, and libwebp's one-call decoder. These are
// all the formats the game ships, and loading no wider image library keeps start-up short.
#include "engine/image_file.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr uint32_t kLargestSide = 16384;
// Image files are small; anything larger than this is not one of ours.
constexpr std::streamsize kLargestFile = 64 << 20;

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamsize size = in.tellg();
    if (size <= 0 || size > kLargestFile) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool decodeWebp(const std::vector<uint8_t>& bytes, Texture::Pixels& out) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return false;
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kLargestSide ||
        static_cast<uint32_t>(height) > kLargestSide) {
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(), width * 4)) {
        return false;
    }
    out = {width, height, std::move(rgba)};
    return true;
}

}  // namespace

Result<PixelSize> readPngSize(const std::string& path) {
    static constexpr std::array<uint8_t, 16> kStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::array<uint8_t, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        !std::equal(kStart.begin(), kStart.end(), head.begin())) {
        return fail("'" + path + "' does not start like a PNG file");
    }
    const auto be32 = [&](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 |
               uint32_t{head[at + 2]} << 8 | uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) {
        return fail("'" + path + "' claims a size of " + std::to_string(w) + " x " +
                    std::to_string(h));
    }
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

Status decodePngInto(const std::string& path, int width, int height, uint8_t* pixels, int pitch,
                     Texture::ByteOrder order) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return fail("cannot decode image '" + path + "': " + image.message);
    }
    image.format = order == Texture::ByteOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        png_image_free(&image);
        return fail("image '" + path + "' is no longer " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    if (png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) == 0) {
        return fail("cannot decode image '" + path + "': " + image.message);
    }
    return {};
}

Result<Texture::Pixels> decodePngFile(const std::string& path, int width, int height,
                                      Texture::ByteOrder order) {
    Texture::Pixels decoded{width, height, {}};
    decoded.rgba.resize(static_cast<size_t>(width) * height * 4);
    if (Status done = decodePngInto(path, width, height, decoded.rgba.data(), width * 4, order);
        !done) {
        return fail(done.error());
    }
    return decoded;
}

Result<Texture::Pixels> decodeImageFile(const std::string& path) {
    if (const Result<PixelSize> size = readPngSize(path)) {
        return decodePngFile(path, size->width, size->height, Texture::ByteOrder::Rgba);
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return fail("cannot read image '" + path + "'");
    Texture::Pixels pixels;
    if (!decodeWebp(bytes, pixels)) return fail("'" + path + "' is neither a PNG nor a WebP image");
    return pixels;
}

Status writePng(const Texture::Pixels& pixels, const std::string& path) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        return fail("no picture to write to '" + path + "'");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.rgba.data(), pixels.width * 4,
                                nullptr) == 0) {
        return fail("cannot write '" + path + "': " + image.message);
    }
    return {};
}

}  // namespace engine
