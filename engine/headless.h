// HeadlessDriver: the app without a window, for tests and the command line. Draws into the
// installed platform's offscreen design-sized target, steps the director's clock by hand, and
// feeds touches and keys at design coordinates.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/renderer.h"
#include "engine/result.h"
#include "engine/types.h"

namespace engine {

class Node;
class Scene;

class HeadlessDriver {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    // Fails when no platform is installed or its offscreen target cannot be made.
    static Result<std::unique_ptr<HeadlessDriver>> create(Size design = {480, 800});
    // Ends the run: the director is purged (scenes, listeners, callbacks).
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Draws into a target of this many pixels from now on, as a window resized to it: the
    // design space is fitted into it (a scene that widens with the window widens), and the
    // director's frame is that size. Taps and clicks stay in design coordinates. Fails, keeping
    // the target it had, when the size is not positive or no target can be made.
    Status setFrameSize(Size pixels);

    // Shows the scene (replacing the running one) and steps one frame so it has entered.
    void runScene(std::unique_ptr<Scene> scene);
    // Advances the director by whole 1/60 s frames.
    void step(int frames = 1);
    // Advances by at least this many seconds, in whole frames.
    void stepSeconds(float seconds);

    // A touch down and up at one point, one frame apart, then one more frame.
    void tap(Vec2 at);
    void tap(float x, float y) { tap(Vec2{x, y}); }
    // Touch down at `from`, `steps` moves (one frame each) to `to`, touch up.
    void drag(Vec2 from, Vec2 to, int steps = 10);
    // Two touches about `center`, side by side, from one distance apart to another.
    void pinch(Vec2 center, float startDistance, float endDistance, int steps = 10);
    void pressBack();
    // A key pressed and released, then one frame.
    void pressKey(KeyCode key);
    // A click of a mouse button at a point, then one frame.
    void click(MouseButton button, Vec2 at);
    // A wheel turn at a point, then one frame. Only the wheel listeners hear it: the desktop's
    // pinch for a turn nobody used is left out.
    void wheel(Vec2 at, float notches);
    // Lower level: one touch phase for touch `id`.
    void touchDown(int id, Vec2 at);
    void touchMove(int id, Vec2 at);
    void touchUp(int id, Vec2 at);

    // Depth-first search of the running scene; nullptr when none matches.
    Node* findByTag(int tag) const;
    Node* findByName(std::string_view name) const;

    // Draws the running scene now.
    void drawFrame();
    // Draws, then writes the image as a PNG; fails when it cannot be written.
    Status screenshot(const std::string& path);
    Renderer& getRenderer();
    // The colour of one pixel of the last drawn frame (origin bottom-left; a design-space pixel
    // while the frame has the design's size), for tests.
    Color4B readPixel(int x, int y) const;

  private:
    struct Impl;
    explicit HeadlessDriver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
