// OnlineService: what the desktop host hands the game's online messages to (the practice
// opponent, or the client of the match server).
#pragma once

#include <string>

namespace online {

class OnlineService {
  public:
    virtual ~OnlineService() = default;
    // A message of the game without arguments (2, 3, 4, 5, 11, 14, 15, 17, 20).
    virtual void send(int msg) = 0;
    // Message 6 with the own counter and lives.
    virtual void send(int msg, int a, int b) = 0;
    // The game built a screen (message 65 with its name).
    virtual void screenShown(const std::string& name) { (void)name; }
    // The name the player signed in with, which opponents are to see.
    virtual void playerNamed(const std::string& name) { (void)name; }
};

}  // namespace online
