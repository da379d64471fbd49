// The SDL platform: TrueType text through SDL_ttf and fontconfig, offscreen drawing through
// SDL's software renderer. The desktop executable, the test main and the benchmarks install it
// at start; the windowed App is made by the executable itself.
#pragma once

#include <memory>

#include "engine/platform.h"

namespace engine {

class SdlPlatform : public Platform {
  public:
    std::unique_ptr<FontBackend> createFontBackend() override;
    Result<std::unique_ptr<OffscreenTarget>> createOffscreenTarget(Size pixels) override;
};

// Installs SdlPlatform as the program's platform.
void installSdlPlatform();

}  // namespace engine
