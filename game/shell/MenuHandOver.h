// MenuHandOver: how a screen or popup leaves for the main menu: host message 45 at once, the
// scene change 0.4 s later, and only once, however often the player presses meanwhile.
#pragma once

#include <functional>

namespace engine {
class Node;
}

class MenuHandOver {
  public:
    // Between host message 45 and the scene change.
    static constexpr float kDelay = 0.4f;

    // The change is scheduled on `owner`, the node that holds this hand-over: it runs only while
    // the owner is on screen.
    explicit MenuHandOver(engine::Node& owner) : owner_(owner) {}

    // Sends host message 45 and runs `change` kDelay later: the main menu, or after every tenth
    // stage the next one. While a hand-over is under way nothing happens and the answer is false.
    bool start(std::function<void()> change);
    bool isUnderway() const { return underway_; }

  private:
    engine::Node& owner_;
    bool underway_ = false;
};
