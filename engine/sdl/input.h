// Input: turns SDL mouse, finger, wheel and key events into engine touches, clicks and keys in
// the design space. The mouse's left button is touch 0; fingers are real multi-touch. A right
// click (or Ctrl with the left button) and a middle click are click events; a right-drag or
// Ctrl+drag makes a two-finger pinch around where it started, and the wheel goes to the wheel
// listeners and, when none uses it, makes such a pinch too. A pinch stand-in ends cancelled, so it
// never counts as a tap.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <vector>

#include "engine/event.h"
#include "engine/touch_tracker.h"

namespace engine {

class InputMapper {
  public:
    // Touch ids handed out: 0 the mouse, 1.. the fingers, TouchTracker's pinch ids for the
    // synthetic pinch.
    // Distance between the synthetic fingers when a pinch starts, and the distance one wheel
    // notch adds or removes.
    static constexpr float kPinchStartDistance = 40.f;
    static constexpr float kWheelStep = 10.f;
    // A click may move this far (design units) between press and release; a right button that
    // moves further becomes the pinch stand-in.
    static constexpr float kClickSlop = 6.f;

    explicit InputMapper(TouchTracker& tracker) : tracker_(tracker) {}

    // Window size in the units of mouse events (not output pixels on high-density screens);
    // the director maps positions in that frame to the design space.
    void setWindowSize(Size windowPoints);
    // Returns true when the event was an input event it handled.
    bool handle(const SDL_Event& event);
    // Cancels every touch and forgets buttons held (the window lost focus).
    void cancelAll();

  private:
    void pressClick(MouseButton button, Uint8 sdlButton);
    void releaseClick();
    void pinchTo(float distance);
    std::vector<TouchTracker::Point> pinchPoints(float distance) const;
    int fingerId(SDL_FingerID finger);

    TouchTracker& tracker_;
    Size window_{480, 800};
    bool mouseDown_ = false;
    bool pinchDrag_ = false;
    // The click button held, the SDL button that releases it, and where it went down.
    std::optional<MouseButton> clickButton_;
    Uint8 clickSdlButton_ = 0;
    Vec2 pressAt_;
    Vec2 pinchCenter_;
    Vec2 pointer_;
    std::map<SDL_FingerID, int> fingers_;
};

// The engine key for an SDL key and the modifiers held; Escape, Backspace and the phone's back key
// are Back, F2 and Ctrl+N are Restart.
KeyCode keyCodeFor(SDL_Keycode key, Uint16 modifiers = 0);

}  // namespace engine
