// SdlOffscreenTarget: an RGBA surface (design-sized unless asked for another size) drawn by SDL's
// software renderer (no video driver is needed), for the headless driver.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/platform.h"
#include "engine/result.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

class SdlOffscreenTarget : public OffscreenTarget {
  public:
    // Fails when the surface or its renderer cannot be made.
    static Result<std::unique_ptr<SdlOffscreenTarget>> create(Size pixels);
    ~SdlOffscreenTarget() override;
    SdlOffscreenTarget(const SdlOffscreenTarget&) = delete;
    SdlOffscreenTarget& operator=(const SdlOffscreenTarget&) = delete;

    Renderer& getRenderer() override { return *renderer_; }
    Color4B readPixel(int x, int y) const override;
    Texture::Pixels readPixels() const override;

  private:
    SdlOffscreenTarget() = default;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
