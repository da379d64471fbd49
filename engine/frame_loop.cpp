// FrameLoop: fixed 1/60 s director ticks while something runs each frame; otherwise the window
// waits until the next scheduled callback, frame request or change of a waiting action (a
// delay, a frame animation between frames), or until an event. Events are followed at once by
// a step of no time, so what they changed is drawn in the same pass; after an event or a step
// that ran due work or changed a look, one more tick is stepped, for the updates that only watch
// for changes. Frames are drawn only when the scene changed or the window did. The audio device
// is closed while the game is silent.
#include "engine/frame_loop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/idle_closing_audio.h"
#include "engine/image_prefetch.h"
#include "engine/partial_redraw.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"

namespace engine {

void drawRunningScene(Renderer& renderer, Color4B background) {
    renderer.resetDrawCalls();
    renderer.setClipRect(std::nullopt);
    renderer.clear(background);
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        scene->visit(renderer, AffineTransform::identity(), 255);
    }
    renderer.setClipRect(std::nullopt);
}

FrameLoop::FrameLoop(LoopWindow& window) : window_(window) {
    // Work queued from another thread must wake the loop from its sleep.
    Director::getInstance()->setWakeCallback([&window] { window.wake(); });
}

FrameLoop::~FrameLoop() {
    Director::getInstance()->setWakeCallback(nullptr);
}

void FrameLoop::setOnFirstPresent(std::function<void()> callback) {
    onFirstPresent_ = std::move(callback);
}

void FrameLoop::setOnBackground(std::function<void()> callback) {
    onBackground_ = std::move(callback);
}

void FrameLoop::setOnForeground(std::function<void()> callback) {
    onForeground_ = std::move(callback);
}

void FrameLoop::enterBackground() {
    if (!inBackground_ && onBackground_) onBackground_();
    inBackground_ = true;
}

void FrameLoop::enterForeground() {
    if (inBackground_ && onForeground_) onForeground_();
    inBackground_ = false;
    windowChanged_ = true;
}

IdleClosingAudio* FrameLoop::ownAudio() const {
    return audio_ && Audio::getInstance()->getBackend() == audio_ ? audio_ : nullptr;
}

void FrameLoop::drawAndPresent() {
    Director* director = Director::getInstance();
    Renderer& renderer = window_.getRenderer();
    if (const Size design = director->getWinSize(); !(design == drawnDesign_)) {
        // A scene of another shape (or a window that widened it): every pixel moves.
        drawnDesign_ = design;
        renderer.setDesignSize(design);
        windowChanged_ = true;
    }
    if (renderer.keepsFrame()) {
        // What did not change since the last frame is still on the screen.
        const auto areas = partial_.draw(renderer, {0, 0, 0, 255}, windowChanged_);
        if (areas) {
            renderer.presentAreas(*areas);
        } else {
            renderer.present();
        }
    } else {
        drawRunningScene(renderer);
        renderer.present();
    }
    director->clearRedraw();
    windowChanged_ = false;
    if (presentedOnce_) return;
    presentedOnce_ = true;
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
    if (onFirstPresent_) {
        auto callback = std::move(onFirstPresent_);
        callback();
    }
}

bool FrameLoop::advance(double elapsed, bool wasIdle, bool& active) {
    active = false;
    Director* director = Director::getInstance();
    if (!director->isAnimating()) {
        carried_ = 0;
        return false;
    }
    const double tick = director->getAnimationInterval();
    carried_ += elapsed;
    const auto ticks = static_cast<long>(std::floor(carried_ / tick));
    if (ticks <= 0) return false;
    carried_ -= static_cast<double>(ticks) * tick;
    if (wasIdle) {
        // Nothing ran each frame while the loop slept: one step covers the whole gap.
        director->stepFrame(static_cast<float>(static_cast<double>(ticks) * tick));
        active = director->wasLastStepActive();
        return true;
    }
    // Busy: whole ticks, but no long catch-up burst after a stall.
    for (long i = 0; i < std::min(ticks, 4L); ++i) {
        director->stepFrame(static_cast<float>(tick));
        active = active || director->wasLastStepActive();
    }
    return true;
}

double FrameLoop::secondsToWait() const {
    Director* director = Director::getInstance();
    IdleClosingAudio* own = ownAudio();
    const double audio = own ? own->secondsUntilUpdate() : std::numeric_limits<double>::infinity();
    if (!director->isAnimating()) return audio;
    const double work = followUp_ ? 0.0 : director->secondsUntilNextWork();
    const double next = std::min(work, audio);
    if (std::isinf(next)) return next;
    // The director steps in whole ticks, so work due inside a tick is done at the tick's end;
    // waking sooner would only spin until that tick is complete.
    const double tick = director->getAnimationInterval();
    const double ticks = std::max(1.0, std::ceil(next / tick));
    return std::max(0.0, ticks * tick - carried_);
}

int FrameLoop::run(std::unique_ptr<Scene> firstScene) {
    if (!start(std::move(firstScene))) return 1;
    while (pass(true)) {
    }
    return 0;
}

bool FrameLoop::start(std::unique_ptr<Scene> firstScene) {
    if (!firstScene) return false;
    Director* director = Director::getInstance();
    // The thread that runs the loop is the main thread, whichever thread touched the engine first.
    director->bindMainThread();
    director->runWithScene(std::move(firstScene));
    // Paint at once: the window must show something before any heavy loading starts.
    drawAndPresent();
    // The scene just entered: its watchers get their first step on the first tick.
    followUp_ = true;
    last_ = window_.now();
    return true;
}

bool FrameLoop::pass(bool mayWait) {
    Director* director = Director::getInstance();
    if (quit_ || director->isEnded()) {
        director->end();
        return false;
    }
    const bool idle = !director->isAnimating() || director->secondsUntilNextWork() > 0;
    const double wait = secondsToWait();
    // Sleep until an event arrives or the next work is due; the event stays queued.
    if (mayWait && wait > 0) window_.waitForEvents(wait);
    const double now = window_.now();
    // Time passes before the events are handled, so an action started by a touch does
    // not count the idle time before the touch.
    bool active = false;
    const bool stepped = advance(now - last_, idle, active);
    last_ = now;
    const bool events = window_.handleEvents(*this);
    if (events && director->isAnimating()) {
        // A step of no time right after the events: the watchers see what the events changed
        // (a cell a click opened), so this pass draws it instead of the next tick's.
        director->stepFrame(0);
    }
    // A step that did nothing new, with no event since, settles the loop until the next
    // work is due; an early wake-up that stepped nothing keeps what was owed.
    followUp_ = events || active || (!stepped && followUp_);
    if (IdleClosingAudio* own = ownAudio()) own->update(now);
    if (director->needsRedraw() || windowChanged_) drawAndPresent();
    return true;
}

}  // namespace engine
