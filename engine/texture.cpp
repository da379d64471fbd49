// Texture: decoding image files into straight RGBA pixels, PNG through libpng's simplified
// reader and anything else through SDL_image.
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>

#include "engine/surface_pixels.h"

namespace engine {
namespace {

std::atomic<uint64_t> nextTextureId{1};

constexpr uint32_t kLargestSide = 16384;

// The size from a PNG file's header; false when the file does not start like a PNG.
bool readPngSize(const std::string& path, int& width, int& height) {
    static constexpr std::array<uint8_t, 16> kStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::array<uint8_t, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    if (!std::equal(kStart.begin(), kStart.end(), head.begin())) return false;
    const auto be32 = [&](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 |
               uint32_t{head[at + 2]} << 8 | uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool decodePng(const std::string& path, int width, int height, uint8_t* pixels, int pitch,
               Texture::ByteOrder order = Texture::ByteOrder::Rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = order == Texture::ByteOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        png_image_free(&image);
        return false;
    }
    return png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) != 0;
}

bool decodeFile(const std::string& path, Texture::Pixels& out, std::string* error) {
    int width = 0, height = 0;
    if (readPngSize(path, width, height)) {
        out.width = width;
        out.height = height;
        out.rgba.resize(static_cast<size_t>(width) * height * 4);
        if (decodePng(path, width, height, out.rgba.data(), width * 4)) return true;
        out.rgba.clear();
        if (error) *error = "cannot decode image '" + path + "'";
        return false;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot read image '" + path + "': " + IMG_GetError();
        return false;
    }
    const bool copied = copySurfaceAsRgba(loaded, out);
    if (!copied && error) *error = "cannot convert image '" + path + "': " + SDL_GetError();
    SDL_FreeSurface(loaded);
    return copied;
}

}  // namespace

bool copySurfaceAsRgba(SDL_Surface* surface, Texture::Pixels& out) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4, src + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

Texture::Texture(Pixels pixels, std::string path)
    : id_(nextTextureId++),
      width_(pixels.width),
      height_(pixels.height),
      path_(std::move(path)),
      pixels_(std::make_unique<Pixels>(std::move(pixels))) {}

Texture::Texture(int width, int height, std::string path)
    : id_(nextTextureId++), width_(width), height_(height), path_(std::move(path)) {}

std::shared_ptr<Texture> Texture::createFromFile(const std::string& fullPath, std::string* error) {
    if (fullPath.empty()) {
        if (error) *error = "empty image path";
        return nullptr;
    }
    int width = 0, height = 0;
    if (readPngSize(fullPath, width, height)) {
        return std::shared_ptr<Texture>(new Texture(width, height, fullPath));
    }
    Pixels pixels;
    if (!decodeFile(fullPath, pixels, error)) return nullptr;
    return std::shared_ptr<Texture>(new Texture(std::move(pixels), fullPath));
}

std::shared_ptr<Texture> Texture::createFromPixels(Pixels pixels, std::string* error) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        if (error) *error = "pixel buffer does not match its size";
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(std::move(pixels), {}));
}

const Texture::Pixels* Texture::pixelsForUpload() const {
    if (pixels_) return pixels_.get();
    auto reloaded = std::make_unique<Pixels>();
    if (!decodeFile(path_, *reloaded, nullptr)) return nullptr;
    pixels_ = std::move(reloaded);
    return pixels_.get();
}

bool Texture::decodeFileInto(uint8_t* pixels, int pitch, ByteOrder order) const {
    int width = 0, height = 0;
    if (!pixels || pitch < width_ * 4 || !readPngSize(path_, width, height)) return false;
    return decodePng(path_, width_, height_, pixels, pitch, order);
}

void Texture::releasePixelsIfReloadable() const {
    if (!path_.empty()) pixels_.reset();
}

}  // namespace engine
