// MenuHandOver: how a screen or popup leaves for the main menu: host message 45 at once, the
// scene change 0.4 s later, and only once, however often the player presses meanwhile.
#pragma once

#include <functional>

class MenuHandOver {
  public:
    // Between host message 45 and the scene change.
    static constexpr float kDelay = 0.4f;

    // Sends host message 45 and runs `change` kDelay later: the main menu, or after every tenth
    // stage the next one. The change is the director's, not the node's that holds the hand-over:
    // it follows even when that node is removed meanwhile (a round that ends takes the pause
    // menu and its dialog away), so `change` must not reach that node. It is dropped only when
    // the scene is replaced first. While a hand-over is under way nothing happens and the
    // answer is false.
    bool start(std::function<void()> change);
    bool isUnderway() const { return underway_; }

  private:
    bool underway_ = false;
};
