// Texture: decoding image files through SDL_image into straight RGBA pixels.
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>

namespace engine {
namespace {

std::atomic<uint64_t> nextTextureId{1};

bool decodeFile(const std::string& path, Texture::Pixels& out, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot read image '" + path + "': " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert image '" + path + "': " + SDL_GetError();
        return false;
    }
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

}  // namespace

Texture::Texture(Pixels pixels, std::string path)
    : id_(nextTextureId++),
      width_(pixels.width),
      height_(pixels.height),
      path_(std::move(path)),
      pixels_(std::make_unique<Pixels>(std::move(pixels))) {}

std::shared_ptr<Texture> Texture::createFromFile(const std::string& fullPath, std::string* error) {
    if (fullPath.empty()) {
        if (error) *error = "empty image path";
        return nullptr;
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

void Texture::releasePixelsIfReloadable() const {
    if (!path_.empty()) pixels_.reset();
}

}  // namespace engine
