// TextEntry: typed text for the host's screens. SDL's text events are watched as they are
// queued and handed to the open host screen; the engine's key events carry no text. It also
// tells whether the last back key was Backspace (which erases in a text field) or Escape.
#pragma once

class TextEntry {
  public:
    // Starts watching (once per process; needs SDL's event system).
    static void install();
    // True when the most recent back key was Backspace; false before any key or without
    // install (the headless driver), so the back key then always means "back".
    static bool lastBackWasErase();
};
