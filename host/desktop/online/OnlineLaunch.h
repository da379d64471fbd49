// OnlineLaunch: the desktop's "--play online": what choosing online play does on the game's
// side, and the screen shown while the host finds an opponent.
#pragma once

#include <memory>

namespace engine {
class Scene;
}

namespace online {

class OnlineLaunch {
  public:
    // Prepares the session for an online game (mode 20 below 50 wins, else 0), asks the host for a
    // quick match (message 11) and returns the waiting screen; the host's start message replaces
    // it.
    static std::unique_ptr<engine::Scene> start();
};

}  // namespace online
