// Director: owns the running scene, runs the frame loop (1/60 s ticks), replaces scenes between
// frames, and in tests steps the clock by hand.
#pragma once

#include <memory>

#include "engine/types.h"

namespace engine {

class Scene;

class Director {
public:
    static Director* getInstance();

    // The scene shown first; later changes go through replaceScene.
    void runWithScene(std::unique_ptr<Scene> scene);
    // Takes effect between frames: the old scene exits, then the new one enters.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* getRunningScene() const;

    // Ends the application at the end of the current frame.
    void end();
    bool isEnded() const;
    // Stops and restarts the frame loop (the application going to the background and back).
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;

    void setAnimationInterval(float seconds);
    float getAnimationInterval() const;

    // Design resolution with exact fit: the design space is stretched to the window.
    void setDesignResolutionSize(Size design);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    // One frame of exactly dt seconds: queued host calls, scheduler, actions, scene changes,
    // deferred destruction. Drawing is separate (see the renderer / app loop).
    void stepFrame(float dt);
    // Seconds since start in the director's clock (hand-stepped in tests).
    double getTotalTime() const;

private:
    Director() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
