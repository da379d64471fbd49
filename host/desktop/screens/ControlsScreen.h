// ControlsScreen: the mouse and keys of the desktop game, over whatever screen is open (F1).
#pragma once

#include <memory>

#include "host/desktop/screens/HostScreen.h"

class ControlsScreen : public HostScreen {
  public:
    static constexpr const char* kName = "host.controls";

    static std::unique_ptr<ControlsScreen> create();
    // From now on F1 opens the screen over whatever is running (once: a second F1 while it is
    // open does nothing more).
    static void listenForHelpKey();

  private:
    ControlsScreen();
};
