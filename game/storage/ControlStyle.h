// ControlStyle: how the player reaches the game, fingers on a touch screen or a mouse and a
// keyboard. The tips screen and the tutorial teach the one in use. Touch until a host says
// otherwise (the desktop host does at start).
#pragma once

class ControlStyle {
  public:
    enum class Kind { kTouch, kMouseAndKeys };

    static Kind get();
    static void set(Kind kind);
    static bool isMouseAndKeys() { return get() == Kind::kMouseAndKeys; }
};
