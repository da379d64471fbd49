// App: the SDL side of the frame loop. The loop blocks in SDL_WaitEventTimeout while it sleeps;
// SDL events become touches and keys (InputMapper) or window changes for the loop.
#include "engine/sdl/app.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/frame_loop.h"
#include "engine/idle_closing_audio.h"
#include "engine/scene.h"
#include "engine/sdl/input.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/window.h"

namespace engine {

struct App::Impl : LoopWindow {
    AppOptions options;
    std::unique_ptr<SdlWindow> window;
    TouchTracker touches;
    InputMapper input{touches};
    FrameLoop loop{*this};

    Renderer& getRenderer() override { return window->getRenderer(); }
    double now() const override {
        // A steady clock does not jump when the system time is changed, so differences between two
        // readings cannot be negative; a single reading has no meaning as a date.
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration<double>(since).count();
    }
    void waitForEvents(double seconds) override;
    bool handleEvents(FrameLoop& frames) override;
    // SDL_PushEvent may be called from any thread.
    void wake() override {
        SDL_Event wake{};
        // The event carries no data: its arrival ends the wait, and handle() then ignores it,
        // though handleEvents() still returns true for it.
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }

    void syncWindowSize();
    void handle(const SDL_Event& event, FrameLoop& frames);

#ifdef __EMSCRIPTEN__
    // The browser calls a pass once per animation frame. When nothing is due for a while the
    // passes stop, and a timer at the next due work or any SDL event (input, a window change, a
    // wake-up, which all go through SDL's queue) starts them again, so an idle page runs nothing.
    static constexpr double kPauseAfterSeconds = 0.05;
    bool paused = false;
    long resumeTimer = 0;
    static void browserPass(void* self);
    static int resumeOnEvent(void* self, SDL_Event* event);
    void pauseFor(double seconds);
    void resume();
#endif
};

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

App::~App() {
    // Touches are cancelled before the director is purged, and the window goes last because the
    // renderer is reached through it.
    impl_->input.cancelAll();
    Director::getInstance()->purge();
    Audio::getInstance()->setBackend(nullptr);
    impl_->window.reset();
}

Result<std::unique_ptr<App>> App::create(const AppOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    Result<std::unique_ptr<SdlWindow>> window = SdlWindow::create(options);
    if (!window) return fail(window.error());
    impl->window = std::move(window).value();
    if (options.audio) {
        // Opens the device right after the first frame (opening it can take a noticeable time)
        // and closes it while the game is silent.
        auto audio =
            std::make_unique<IdleClosingAudio>([]() -> Result<std::unique_ptr<AudioBackend>> {
                Result<std::unique_ptr<MixerAudioBackend>> mixer = MixerAudioBackend::create();
                if (!mixer) return fail(mixer.error());
                return std::unique_ptr<AudioBackend>(std::move(mixer).value());
            });
        // The loop takes its plain pointer before the next line moves ownership to Audio; after
        // that move audio is null, so the two lines cannot be swapped.
        impl->loop.setIdleClosingAudio(audio.get());
        Audio::getInstance()->setBackend(std::move(audio));
    }
    // Sets up the sizes once by hand, which needs both the window and the options in place, so
    // they are right before a first size event.
    impl->syncWindowSize();
    return std::unique_ptr<App>(new App(std::move(impl)));
}

SDL_Window* App::getNativeWindow() const {
    return impl_->window->getNative();
}

Renderer& App::getRenderer() {
    return impl_->window->getRenderer();
}

void App::setOnBackground(std::function<void()> callback) {
    impl_->loop.setOnBackground(std::move(callback));
}

void App::setOnForeground(std::function<void()> callback) {
    impl_->loop.setOnForeground(std::move(callback));
}

void App::enterBackground() {
    impl_->loop.enterBackground();
#ifdef __EMSCRIPTEN__
    impl_->resume();
#endif
}

void App::enterForeground() {
    impl_->loop.enterForeground();
#ifdef __EMSCRIPTEN__
    impl_->resume();
#endif
}

void App::setOnFirstPresent(std::function<void()> callback) {
    impl_->loop.setOnFirstPresent(std::move(callback));
}

int App::run(std::unique_ptr<Scene> firstScene) {
#ifdef __EMSCRIPTEN__
    // The browser calls the loop once per animation frame; a page never blocks. run returns at
    // once, and the app must outlive it.
    if (!impl_->loop.start(std::move(firstScene))) return 1;
    SDL_AddEventWatch(&Impl::resumeOnEvent, impl_.get());
    emscripten_set_main_loop_arg(&Impl::browserPass, impl_.get(), 0, false);
    return 0;
#else
    return impl_->loop.run(std::move(firstScene));
#endif
}

#ifdef __EMSCRIPTEN__
void App::Impl::browserPass(void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (!impl->loop.pass(false)) {
        SDL_DelEventWatch(&Impl::resumeOnEvent, impl);
        emscripten_cancel_main_loop();
        return;
    }
    const double wait = impl->loop.secondsToWait();
    if (wait > kPauseAfterSeconds) impl->pauseFor(wait);
}

int App::Impl::resumeOnEvent(void* self, SDL_Event*) {
    static_cast<Impl*>(self)->resume();
    return 0;
}

void App::Impl::pauseFor(double seconds) {
    paused = true;
    emscripten_pause_main_loop();
    // Forever: only an event starts the passes again.
    if (std::isfinite(seconds)) {
        resumeTimer = emscripten_set_timeout(
            [](void* self) {
                auto* impl = static_cast<Impl*>(self);
                impl->resumeTimer = 0;
                impl->resume();
            },
            seconds * 1000, this);
    }
}

void App::Impl::resume() {
    if (!paused) return;
    paused = false;
    if (resumeTimer != 0) emscripten_clear_timeout(resumeTimer);
    resumeTimer = 0;
    emscripten_resume_main_loop();
}
#endif

void App::Impl::syncWindowSize() {
    window->getRenderer().updateOutputSize();
    input.setWindowSize(window->getPointSize());
    // The design resolution stays; the director works out the running scene's size for the new
    // frame (wider for a scene that widens with the window).
    Director::getInstance()->setDesignResolutionSize(options.designSize);
    loop.windowChanged();
}

void App::Impl::waitForEvents(double seconds) {
    if (std::isinf(seconds)) {
        // Infinity cannot be converted to an int timeout, so it takes the call without a limit.
        // The null pointer leaves the event in the queue for handleEvents() to collect.
        SDL_WaitEvent(nullptr);
    } else {
        // Rounded up: a wait of 0.0004 s becomes 1 ms, where rounding down would give 0 and make
        // the loop spin until the time is reached.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000)));
    }
}

bool App::Impl::handleEvents(FrameLoop& frames) {
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
        handle(event, frames);
        any = true;
    }
    return any;
}

void App::Impl::handle(const SDL_Event& event, FrameLoop& frames) {
    if (input.handle(event)) return;
    if (event.type == SDL_QUIT) {
        frames.requestQuit();
        return;
    }
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        // The GL scene texture lost the frame it kept.
        frames.windowChanged();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            syncWindowSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            frames.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            frames.enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            frames.windowChanged();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            touches.cancelAll();
            break;
        default:
            break;
    }
}

}  // namespace engine
