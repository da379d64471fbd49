// Platform: what the core asks of the machine it runs on beyond the standard library. One
// backend library provides it (engine/sdl on the desktop), chosen at build time, and the program
// installs it once at start, before the first text is drawn or a headless driver is made. The
// core reaches the platform only through these hooks, the Renderer it is given and the
// AudioBackend installed in Audio.
#pragma once

#include <memory>

#include "engine/font_backend.h"
#include "engine/renderer.h"
#include "engine/result.h"
#include "engine/texture.h"
#include "engine/types.h"

namespace engine {

// A renderer that draws into memory (the size of the design space unless asked for another),
// whose pixels can be read.
class OffscreenTarget {
  public:
    virtual ~OffscreenTarget() = default;
    virtual Renderer& getRenderer() = 0;
    // The colour of one pixel (origin bottom-left) of what was last drawn;
    // transparent black outside the target.
    virtual Color4B readPixel(int x, int y) const = 0;
    // What was last drawn, rows top to bottom.
    virtual Texture::Pixels readPixels() const = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Opens font faces and finds system fonts; FontCache asks once, for the first font.
    virtual std::unique_ptr<FontBackend> createFontBackend() = 0;
    // An offscreen target of this many pixels, the design space fitted into it; fails when none
    // can be made.
    virtual Result<std::unique_ptr<OffscreenTarget>> createOffscreenTarget(Size pixels) = 0;

    // Installs the program's platform (replacing one installed before).
    static void install(std::unique_ptr<Platform> platform);
    // The installed platform; null before install.
    static Platform* get();
};

}  // namespace engine
