// OnlineNotice: what the desktop host tells the player about the match outside the game's own
// screens (the match code, an opponent reconnecting or gone, the server out of reach): a line
// over the running scene, like a phone's toast, and the same line on standard output.
#pragma once

#include <string>

namespace online {

class OnlineNotice {
  public:
    // Tag of the notice label in the running scene.
    static constexpr int kTag = 9001;
    // Shows `text` for `seconds` (replacing an earlier notice); 0 keeps it until the next one.
    static void show(const std::string& text, float seconds = 4.f);
    // Removes the notice shown now, if any.
    static void clear();
    // How many notices shown so far contained `part` (any thread).
    static int countContaining(const std::string& part);
};

}  // namespace online
