// FrameLoop: the application's frame loop over a platform window. It ticks the director at
// 1/60 s while something runs every frame, draws only when something changed, and otherwise
// sleeps until the next scheduled work or event, so a still screen costs no CPU and a ticking
// clock wakes it about twice a second.
#pragma once

#include <functional>
#include <memory>

#include "engine/partial_redraw.h"
#include "engine/renderer.h"
#include "engine/types.h"

namespace engine {

class FrameLoop;
class IdleClosingAudio;
class Scene;

// The platform side of the loop: a window with its renderer, its queue of input and window
// events, and a steady clock.
class LoopWindow {
  public:
    virtual ~LoopWindow() = default;
    virtual Renderer& getRenderer() = 0;
    // Seconds on a steady clock.
    virtual double now() const = 0;
    // Sleeps until an event is waiting or `seconds` have passed (infinity: until an event);
    // the events stay queued.
    virtual void waitForEvents(double seconds) = 0;
    // Handles every waiting event: input goes to the event dispatcher, window changes and the
    // request to quit go to `loop`. True when there was any.
    virtual bool handleEvents(FrameLoop& loop) = 0;
    // Ends a waitForEvents under way (or the next one) early; safe to call from any thread.
    virtual void wake() = 0;
};

class FrameLoop {
  public:
    // Work posted from another thread wakes the window while the loop lives.
    explicit FrameLoop(LoopWindow& window);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The audio backend the application installed in Audio, opened after the first frame and
    // closed while silent; ignored once the game installs another backend.
    void setIdleClosingAudio(IdleClosingAudio* audio) { audio_ = audio; }
    // Runs the scene until the director ends or the window asks to quit; returns the exit status.
    int run(std::unique_ptr<Scene> firstScene);
    // The loop in pieces, for a platform that calls the application once per frame rather than
    // letting it block (the browser): start shows the first scene (false when there is none);
    // each pass handles the events, steps and draws what is due, sleeping first only when
    // mayWait; false once the loop has ended the director.
    bool start(std::unique_ptr<Scene> firstScene);
    bool pass(bool mayWait);
    // How long the loop may sleep: until the next tick when something runs every frame or a
    // follow-up frame is owed, until the tick at which the next callback or action change is due
    // otherwise, and no longer than the open audio device's next check; forever when nothing is
    // scheduled. A platform that drives the passes may leave them off for that long.
    double secondsToWait() const;
    // Called once, right after the first frame is on screen: the place for heavy loading.
    void setOnFirstPresent(std::function<void()> callback);
    // Called when the application goes to the background and when it comes back; the game stops
    // and restarts its frame loop there.
    void setOnBackground(std::function<void()> callback);
    void setOnForeground(std::function<void()> callback);

    // For the window, while it handles events.
    void requestQuit() { quit_ = true; }
    // The window was resized, uncovered or restored: the next pass draws.
    void windowChanged() { windowChanged_ = true; }
    void enterBackground();
    void enterForeground();

  private:
    // The audio backend installed at creation, unless the game replaced it since.
    IdleClosingAudio* ownAudio() const;
    void drawAndPresent();
    // Runs the director for the time that passed (in one step when it was idle). Returns
    // whether it stepped at all, and in `active` whether a step was active.
    bool advance(double elapsed, bool wasIdle, bool& active);

    LoopWindow& window_;
    PartialRedraw partial_;
    IdleClosingAudio* audio_ = nullptr;
    std::function<void()> onFirstPresent_;
    std::function<void()> onBackground_;
    std::function<void()> onForeground_;
    bool inBackground_ = false;
    bool windowChanged_ = true;
    // The design size the last frame was drawn at.
    Size drawnDesign_{};
    bool presentedOnce_ = false;
    bool quit_ = false;
    // Events were handled or the last step was active: the next tick is stepped even when no
    // work is due, so updates that only watch for changes see them.
    bool followUp_ = false;
    double carried_ = 0;  // time not yet stepped, under one tick
    double last_ = 0;     // the clock at the last pass
};

// Clears to the background and draws the director's running scene; resets the draw-call count
// first so it tells what this frame cost.
void drawRunningScene(Renderer& renderer, Color4B background = {0, 0, 0, 255});

}  // namespace engine
