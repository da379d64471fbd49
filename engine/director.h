// Director: owns the running scene, runs the frame loop (1/60 s ticks), replaces scenes between
// frames, and in tests steps the clock by hand.
#pragma once

#include <functional>
#include <memory>

#include "engine/types.h"
#include "engine/view_fit.h"

namespace engine {

class Node;
class Scene;

class Director {
  public:
    static Director* getInstance();

    // The scene shown first: with no scene running it enters at once; otherwise this behaves as
    // replaceScene. Null is ignored.
    void runWithScene(std::unique_ptr<Scene> scene);
    // Takes effect between frames: the old scene exits, then the new one enters. A second call
    // before that frame replaces the first pending scene. Null is ignored.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* getRunningScene() const;

    // Ends the application at the end of the current frame: the running scene exits and is
    // destroyed there, and isEnded() turns true at once so the loop stops.
    void end();
    bool isEnded() const;
    // Stops and restarts the frame loop (the application going to the background and back). The
    // loop asks isAnimating(); stepFrame itself always runs when called.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;

    // Frame interval of the loop; values <= 0 are ignored.
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const;

    // The design resolution every scene is laid out for. Non-positive sizes are ignored.
    void setDesignResolutionSize(Size design);
    Size getDesignResolutionSize() const;
    // The design size the running scene is shown at: the design resolution, or for a scene that
    // widens with the window (Scene::setWideDesign) in a frame wider than the design, the
    // design's height at the frame's aspect. The visible origin is (0, 0). A change is told to
    // the running scene's nodes (Node::onDesignSize).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;
    // The design size `scene` would be shown at in the current frame.
    Size designSizeFor(const Scene* scene) const;
    // Window size in pixels, set by the platform backend (defaults to the design size).
    void setFrameSize(Size pixels);
    Size getFrameSize() const;
    // How the design space is shown in the frame (the drawing uses the same); KeepAspect unless
    // the platform backend says otherwise.
    void setViewFit(ViewFit fit);
    ViewFit getViewFit() const;
    // Maps a window position in pixels (origin top-left, y down) to design space through the
    // view fit; with KeepAspect a point on the bars beside the design area maps outside it.
    Vec2 convertFrameToDesign(Vec2 pixels) const;

    // One frame of exactly dt seconds: (1) the main-thread queue, (2) the scheduler, (3) the
    // actions, (4) a pending scene change, (5) destruction of removed nodes. Drawing is separate
    // (see the renderer / app loop). Negative dt counts as 0.
    void stepFrame(float dt);
    // True when the last stepFrame ran work that was due (a queued call, a scene change, an
    // action's change, a callback, an update that paces every frame) or changed a node's look.
    // Updates that only watch for changes (FramePace::kWhenStepped) may then have something new
    // to see, so the loop steps once more.
    bool wasLastStepActive() const;
    // How long a task of scheduleOnce waits for its time.
    enum class TaskScope {
        kAnyScene,  // whatever nodes and scenes come and go
        kThisScene  // dropped when the running scene is replaced before the task is due
    };
    // Runs `task` once on the main thread `seconds` from now on the director's clock, in the
    // frame step after the scheduler's callbacks and the actions, before a pending scene change
    // (so a scene the task asks for follows in the same step). It belongs to no node: removing
    // the node that scheduled it does not cancel it. Tasks due in the same step run in the order
    // they were scheduled. The clock stands still while the loop is stopped, so the tasks wait
    // with it. A null task is ignored.
    void scheduleOnce(std::function<void()> task, float seconds,
                      TaskScope scope = TaskScope::kAnyScene);

    // Seconds since start in the director's clock (hand-stepped in tests).
    double getTotalTime() const;

    // Queues a call from any thread; it runs on the main thread at the start of the next
    // stepFrame, in posting order. It always queues, even when called on the main thread.
    void runOnMainThread(std::function<void()> task);
    // As runOnMainThread, unless a call queued with the same key still waits (then nothing is
    // queued and the loop is not woken).
    void runOnMainThreadOnce(const void* key, std::function<void()> task);
    // True on the main thread: the thread that runs the frame loop, bound by bindMainThread when
    // the loop (or the start-up that precedes it on the same thread) begins. Before that no
    // thread is the main thread: a host library may be loaded, and called, on any thread first.
    bool isMainThread() const;
    void bindMainThread();
    // Called (on the posting thread) after each runOnMainThread, so a sleeping loop can wake up.
    // Set it before other threads start posting; it must itself be safe to call from any thread.
    void setWakeCallback(std::function<void()> wake);

    // Idle-friendly loop support. Something visible changed since clearRedraw() (every visible
    // setter of a running node calls Node::markDirty, which calls requestRedraw).
    bool needsRedraw() const;
    void clearRedraw();
    void requestRedraw();
    // 0 when the queue is not empty or a scene change is pending; otherwise the seconds until
    // the soonest work in the running scene: 0 for a per-frame update, an every-frame callback
    // or an interpolating action, the time until the next change of an action that waits (a
    // delay, a frame animation between frames), the time until an interval or one-shot
    // callback is due; +infinity when nothing is scheduled.
    double secondsUntilNextWork() const;

    // Tears everything down for a fresh start (tests, application exit): the running and pending
    // scenes exit and are destroyed with every removed node, the queue, the scheduler, the
    // actions and all listeners are cleared, and the flags and the clock are reset.
    void purge();

  private:
    // Nodes hand what they remove to releaseNode.
    friend class Node;

    Director();
    // Keeps a removed node alive until the end of the frame step.
    void releaseNode(std::unique_ptr<Node> node);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
