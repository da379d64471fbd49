// DisplaySetup: what the window asks of SDL on each kind of device. A phone always draws through
// GL ES 2: its apps see no GPU device nodes, and SDL's phone video driver has no software
// framebuffer. It asks for portrait (a resizable window would otherwise let SDL turn with the
// sensor) and stretches the design space over the whole screen. The desktop looks for a GPU,
// lets SDL pick its driver and keeps the design's shape with bars beside it.
#pragma once

#include "engine/view_fit.h"

namespace engine {

enum class DisplayTarget { Desktop, Phone };

struct DisplaySetup {
    // Look for a GPU first (the software renderer otherwise); false: the renderer below always.
    bool probeGpu = true;
    // SDL_HINT_RENDER_DRIVER and SDL_HINT_ORIENTATIONS, or nullptr for SDL's default.
    const char* renderDriver = nullptr;
    const char* orientations = nullptr;
    ViewFit fit = ViewFit::KeepAspect;
};

constexpr DisplaySetup displaySetupFor(DisplayTarget target) {
    if (target == DisplayTarget::Phone) return {false, "opengles2", "Portrait", ViewFit::Exact};
    return {};
}

#if defined(__ANDROID__)
inline constexpr DisplayTarget kThisDisplayTarget = DisplayTarget::Phone;
#else
inline constexpr DisplayTarget kThisDisplayTarget = DisplayTarget::Desktop;
#endif

}  // namespace engine
