// SdlWindow: renderer choice and the window's default size.
#include "engine/sdl/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/director.h"
#include "engine/sdl/display_setup.h"

namespace engine {
namespace {

// What MINEGRID_RENDERER asks for: "software", "gl" (the GPU renderer SDL picks), or the name of
// one of SDL's render drivers ("opengles2", "opengl", ...), which is then the one used.
struct RendererChoice {
    bool gpu = false;
    std::string driver;  // empty: SDL's own choice
};

Result<std::optional<RendererChoice>> rendererAskedFor() {
    const char* asked = std::getenv("MINEGRID_RENDERER");
    if (!asked) return std::optional<RendererChoice>{};
    const std::string_view name(asked);
    if (name == "software") return std::optional<RendererChoice>{RendererChoice{false, {}}};
    if (name == "gl") return std::optional<RendererChoice>{RendererChoice{true, {}}};
    std::string known = "software, gl";
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
        if (name == info.name) {
            return std::optional<RendererChoice>{
                RendererChoice{(info.flags & SDL_RENDERER_SOFTWARE) == 0, std::string(name)}};
        }
        known += std::string(", ") + info.name;
    }
    return fail("MINEGRID_RENDERER names no renderer: '" + std::string(name) +
                "' (known: " + known + ")");
}

// A machine without a DRM render node or an NVIDIA device only has GL through a software
// rasteriser, which costs far more memory and CPU than SDL's own software renderer.
bool machineHasGpu() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

void setCommonHints() {
    // Touches and mouse stay apart: the input mapper makes its own touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings the window back to the front also acts, as the player meant it to.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

}  // namespace

// Height is tried first, then width if that is too wide. A 480x800 design on 1920x1040 gets height
// 936 and width 561.6, floored to 561x936; on 400x1000 the width 540 exceeds 360, so it becomes
// 360x600.
Size fitWindowToDisplay(Size design, Size usable) {
    if (design.width <= 0 || design.height <= 0) return design;
    if (usable.width <= 0 || usable.height <= 0) return design;
    float height = usable.height * 0.9f;
    float width = height * design.width / design.height;
    if (width > usable.width * 0.9f) {
        width = usable.width * 0.9f;
        height = width * design.height / design.width;
    }
    return {std::floor(width), std::floor(height)};
}

Size fitWindowInWholeSteps(Size design, Size usable) {
    const Size fit = fitWindowToDisplay(design, usable);
    if (design.width <= 0 || design.height <= 0) return fit;
    // For a 480x800 design on 2560x2000 the fit is 1080x1800, a ratio of 2.25, so two steps give
    // 960x1600.
    const float steps = std::floor(std::min(fit.width / design.width, fit.height / design.height));
    if (steps < 1) return fit;
    return {design.width * steps, design.height * steps};
}

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(const AppOptions& options) {
    const auto sdlFailed = [](const std::string& what) {
        return fail(what + ": " + SDL_GetError());
    };
    if (options.designSize.width <= 0 || options.designSize.height <= 0) {
        return fail("the design size must be positive");
    }
    const DisplaySetup setup = displaySetupFor(kThisDisplayTarget);
    const Result<std::optional<RendererChoice>> asked = rendererAskedFor();
    if (!asked) return fail(asked.error());
    const RendererChoice choice =
        asked->value_or(RendererChoice{!setup.probeGpu || machineHasGpu(), {}});
    const bool gpu = choice.gpu;
    setCommonHints();
    if (setup.renderDriver) SDL_SetHint(SDL_HINT_RENDER_DRIVER, setup.renderDriver);
    if (setup.orientations) SDL_SetHint(SDL_HINT_ORIENTATIONS, setup.orientations);
    if (!gpu) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    } else if (!choice.driver.empty()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return sdlFailed("cannot start video");

    Size size{static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{};
        Size available = options.designSize;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            available = {static_cast<float>(usable.w), static_cast<float>(usable.h)};
        }
        size = gpu ? fitWindowToDisplay(options.designSize, available)
                   : fitWindowInWholeSteps(options.designSize, available);
    }
    std::unique_ptr<SdlWindow> self(new SdlWindow());
    self->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(size.width), static_cast<int>(size.height),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!self->window_) return sdlFailed("cannot open the window");
    SDL_Renderer* native = nullptr;
    if (gpu) {
        native = SDL_CreateRenderer(self->window_, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    // A renderer asked for by name is that one or none; otherwise software stands in.
    if (!native && gpu && !choice.driver.empty()) {
        return sdlFailed("cannot create the renderer " + choice.driver);
    }
    if (!native) native = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!native) return sdlFailed("cannot create a renderer");
    self->renderer_ = SdlRenderer::create(native, options.designSize);
    if (!self->renderer_) return fail("cannot create a renderer");
    self->renderer_->setBarColor(options.barColor);
    self->renderer_->setViewFit(setup.fit);
    Director::getInstance()->setViewFit(setup.fit);
    return self;
}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it has to go first; members would otherwise be
    // destroyed only after this body has closed the window.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Size SdlWindow::getPointSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
