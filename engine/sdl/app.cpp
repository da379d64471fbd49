// App: the desktop frame loop. Fixed 1/60 s director ticks while something runs each frame;
// otherwise the loop blocks in SDL_WaitEventTimeout until the next scheduled callback or the next
// change of a waiting action (a delay, a frame animation between frames), so a still screen
// costs no CPU. Frames are drawn only when the scene changed or the window did. The audio device
// is closed while the game is silent.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/idle_closing_audio.h"
#include "engine/image_prefetch.h"
#include "engine/scene.h"
#include "engine/sdl/input.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/window.h"
#include "engine/texture_cache.h"

namespace engine {

struct App::Impl {
    AppOptions options;
    std::unique_ptr<SdlWindow> window;
    TouchTracker touches;
    InputMapper input{touches};
    std::function<void()> onFirstPresent;
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    bool inBackground = false;
    bool windowChanged = true;
    bool presentedOnce = false;
    bool quit = false;

    // Opens the device right after the first frame (opening it can take a noticeable time) and
    // closes it while the game is silent.
    IdleClosingAudio* audio = nullptr;

    // The audio backend installed at creation, unless the game replaced it since.
    IdleClosingAudio* ownAudio() const;
    void syncWindowSize();
    void handle(const SDL_Event& event);
    void drawAndPresent();
    // Runs the director for the time that passed (in one step when it was idle).
    void advance(double elapsed, bool wasIdle);
    // How long the loop may sleep: until the next tick when something runs every frame, until
    // the tick at which the next callback or action change is due otherwise, and no longer than
    // the open audio device's next check; forever when nothing is scheduled.
    double secondsToWait() const;
    double carried = 0;  // time not yet stepped, under one tick
};

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

App::~App() {
    impl_->input.cancelAll();
    Director::getInstance()->setWakeCallback(nullptr);
    Director::getInstance()->purge();
    Audio::getInstance()->setBackend(nullptr);
    impl_->window.reset();
}

std::unique_ptr<App> App::create(const AppOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->window = SdlWindow::create(options, error);
    if (!impl->window) return nullptr;
    if (options.audio) {
        auto audio = std::make_unique<IdleClosingAudio>(
            [](std::string* error) -> std::unique_ptr<AudioBackend> {
                return MixerAudioBackend::create(error);
            });
        impl->audio = audio.get();
        Audio::getInstance()->setBackend(std::move(audio));
    }
    impl->syncWindowSize();
    // Work queued from another thread must wake the loop from its sleep; SDL_PushEvent may be
    // called from any thread.
    Director::getInstance()->setWakeCallback([] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    return std::unique_ptr<App>(new App(std::move(impl)));
}

Renderer& App::getRenderer() {
    return impl_->window->getRenderer();
}

void App::setOnBackground(std::function<void()> callback) {
    impl_->onBackground = std::move(callback);
}

void App::setOnForeground(std::function<void()> callback) {
    impl_->onForeground = std::move(callback);
}

void App::setOnFirstPresent(std::function<void()> callback) {
    impl_->onFirstPresent = std::move(callback);
}

IdleClosingAudio* App::Impl::ownAudio() const {
    return audio && Audio::getInstance()->getBackend() == audio ? audio : nullptr;
}

void App::Impl::syncWindowSize() {
    window->getRenderer().updateOutputSize();
    input.setWindowSize(window->getPointSize());
    // Exact fit: the whole design space is stretched over the new window.
    Director::getInstance()->setDesignResolutionSize(options.designSize);
    windowChanged = true;
}

void App::Impl::handle(const SDL_Event& event) {
    if (input.handle(event)) return;
    if (event.type == SDL_QUIT) {
        quit = true;
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            syncWindowSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!inBackground && onBackground) onBackground();
            inBackground = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (inBackground && onForeground) onForeground();
            inBackground = false;
            windowChanged = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            windowChanged = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            touches.cancelAll();
            break;
        default:
            break;
    }
}

void App::Impl::drawAndPresent() {
    Director* director = Director::getInstance();
    SdlRenderer& renderer = window->getRenderer();
    drawRunningScene(renderer);
    renderer.present();
    director->clearRedraw();
    windowChanged = false;
    if (presentedOnce) return;
    presentedOnce = true;
    if (std::getenv("MINEGRID_REPORT_FIRST_FRAME")) {
        // Wall-clock time, so a script that started the process can compute the delay.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "first-frame %.6f\n", std::chrono::duration<double>(now).count());
    }
    // Pictures decoded ahead for a first screen that did not show them are not kept.
    ImagePrefetch::getInstance()->clear();
    // The first screen is up: now the images loaded meanwhile (the atlas) are decoded, while it
    // shows, rather than on the first frame that draws them.
    TextureCache::getInstance()->forEachTexture(
        [&renderer](const Texture& texture) { renderer.prepare(texture); });
    if (IdleClosingAudio* own = ownAudio()) own->allowOpening();
    if (onFirstPresent) {
        auto callback = std::move(onFirstPresent);
        callback();
    }
}

void App::Impl::advance(double elapsed, bool wasIdle) {
    Director* director = Director::getInstance();
    if (!director->isAnimating()) {
        carried = 0;
        return;
    }
    const double tick = director->getAnimationInterval();
    carried += elapsed;
    const auto ticks = static_cast<long>(std::floor(carried / tick));
    if (ticks <= 0) return;
    carried -= static_cast<double>(ticks) * tick;
    if (wasIdle) {
        // Nothing ran each frame while the loop slept: one step covers the whole gap.
        director->stepFrame(static_cast<float>(static_cast<double>(ticks) * tick));
        return;
    }
    // Busy: whole ticks, but no long catch-up burst after a stall.
    for (long i = 0; i < std::min(ticks, 4L); ++i) director->stepFrame(static_cast<float>(tick));
}

double App::Impl::secondsToWait() const {
    Director* director = Director::getInstance();
    IdleClosingAudio* own = ownAudio();
    const double audio = own ? own->secondsUntilUpdate() : std::numeric_limits<double>::infinity();
    if (!director->isAnimating()) return audio;
    const double next = std::min(director->secondsUntilNextWork(), audio);
    if (std::isinf(next)) return next;
    // The director steps in whole ticks, so work due inside a tick is done at the tick's end;
    // waking sooner would only spin until that tick is complete.
    const double tick = director->getAnimationInterval();
    const double ticks = std::max(1.0, std::ceil(next / tick));
    return std::max(0.0, ticks * tick - carried);
}

int App::run(std::unique_ptr<Scene> firstScene) {
    if (!firstScene) return 1;
    Director* director = Director::getInstance();
    director->runWithScene(std::move(firstScene));
    Impl& self = *impl_;
    // Paint at once: the window must show something before any heavy loading starts.
    self.drawAndPresent();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!self.quit && !director->isEnded()) {
        const bool idle = !director->isAnimating() || director->secondsUntilNextWork() > 0;
        const double wait = self.secondsToWait();
        // Sleep until an event arrives or the next work is due; the event stays queued.
        if (std::isinf(wait)) {
            SDL_WaitEvent(nullptr);
        } else if (wait > 0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
        }
        const auto now = Clock::now();
        // Time passes before the events are handled, so an action started by a touch does
        // not count the idle time before the touch.
        self.advance(std::chrono::duration<double>(now - last).count(), idle);
        last = now;
        SDL_Event event;
        while (SDL_PollEvent(&event)) self.handle(event);
        if (IdleClosingAudio* own = self.ownAudio()) {
            own->update(std::chrono::duration<double>(now.time_since_epoch()).count());
        }
        if (director->needsRedraw() || self.windowChanged) self.drawAndPresent();
    }
    director->end();
    return 0;
}

}  // namespace engine
