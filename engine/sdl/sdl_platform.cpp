// SdlPlatform: each hook made by its SDL backend class.
#include "engine/sdl/sdl_platform.h"

#include "engine/sdl/offscreen_target.h"
#include "engine/sdl/ttf_font_backend.h"

namespace engine {

std::unique_ptr<FontBackend> SdlPlatform::createFontBackend() {
    return std::make_unique<TtfFontBackend>();
}

Result<std::unique_ptr<OffscreenTarget>> SdlPlatform::createOffscreenTarget(Size pixels) {
    Result<std::unique_ptr<SdlOffscreenTarget>> target = SdlOffscreenTarget::create(pixels);
    // A failed creation passes its error on to the caller.
    if (!target) return fail(target.error());
    // The two Result types differ, so the pointer is moved out and converted to the base class,
    // which then owns the target and is wrapped in a new Result.
    return std::unique_ptr<OffscreenTarget>(std::move(target).value());
}

void installSdlPlatform() {
    Platform::install(std::make_unique<SdlPlatform>());
}

}  // namespace engine
