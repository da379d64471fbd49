// KeyEventGate: lets the first SBLayer or SBPopup that handles a key event keep it from the ones
// asked after it in the same dispatch, which the dispatcher itself does not do.
#pragma once

#include <memory>

#include "engine/event.h"

class KeyEventGate {
  public:
    // A listener that runs before every other key listener and opens the gate for the event
    // being dispatched. Every layer that uses the gate registers one while it is on screen.
    static engine::EventListener* addOpener();
    // True for the first caller of each key event; later callers for the same event get false.
    static bool take();

  private:
    static bool open_;
};
