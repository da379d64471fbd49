// SdlOffscreenTarget: the software renderer draws straight into the surface, so reading back is
// a plain copy of its rows.
#include "engine/sdl/offscreen_target.h"

#include <string>

#include "engine/sdl/surface_pixels.h"

namespace engine {

Result<std::unique_ptr<SdlOffscreenTarget>> SdlOffscreenTarget::create(Size pixels) {
    std::unique_ptr<SdlOffscreenTarget> self(new SdlOffscreenTarget());
    self->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(pixels.width),
                                       static_cast<int>(pixels.height), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* native = self->surface_ ? SDL_CreateSoftwareRenderer(self->surface_) : nullptr;
    self->renderer_ = SdlRenderer::create(native, pixels);
    if (!self->renderer_) {
        return fail(std::string("cannot create the offscreen renderer: ") + SDL_GetError());
    }
    return self;
}

SdlOffscreenTarget::~SdlOffscreenTarget() {
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

Color4B SdlOffscreenTarget::readPixel(int x, int y) const {
    // Design y runs up; surface rows run down.
    const int row = surface_->h - 1 - y;
    if (x < 0 || x >= surface_->w || row < 0 || row >= surface_->h) return {0, 0, 0, 0};
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

Texture::Pixels SdlOffscreenTarget::readPixels() const {
    Texture::Pixels pixels;
    (void)copySurfaceAsRgba(surface_, pixels);
    return pixels;
}

}  // namespace engine
