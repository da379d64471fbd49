// SdlWindow: the resizable desktop window and its renderer. Uses a GPU renderer when the
// machine has a GPU and SDL's software renderer otherwise, with hints that keep the software
// path light on memory.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/result.h"
#include "engine/sdl/app.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

class SdlWindow {
  public:
    // Starts SDL video; fails when no window or renderer can be made.
    static Result<std::unique_ptr<SdlWindow>> create(const AppOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* getNative() const { return window_; }
    SdlRenderer& getRenderer() const { return *renderer_; }
    // Size in the units of mouse events.
    Size getPointSize() const;

  private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

// Largest window of the design's aspect that fits in 90% of the display's usable area.
Size fitWindowToDisplay(Size design, Size usable);
// Largest whole multiple of the design that fits there, or the plain fit when not even the
// design size does: the software renderer then copies pixels instead of resampling them.
Size fitWindowInWholeSteps(Size design, Size usable);

}  // namespace engine
