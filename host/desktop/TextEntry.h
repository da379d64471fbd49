// TextEntry: typed text for the host's screens. The engine's key events carry no text, so SDL's
// text events are taken as SDL queues them and handed to the open host screen that takes text.
// Backspace is taken there too: it erases in the field, once for every key press and repeat, in
// the order it was typed among the text (a burst that arrives within one frame included), and
// goes no further, so it never reaches the screen or the game as the back key. Ctrl+A selects
// the field's whole text.
#pragma once

class TextEntry {
  public:
    // Starts taking text (again after SDL was shut down and started anew; needs SDL's event
    // system). Without it (the headless driver) the screens get text only through their methods.
    static void install();
};
