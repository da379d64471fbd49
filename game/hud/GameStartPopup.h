// GameStartPopup: the start banner of a round. It blocks every touch while the two banners cross
// the screen, then calls the HUD back (which starts the clock) and removes itself.
#pragma once

#include <memory>

#include "engine/listening_layer.h"

class GameUILayer;

// A child of the HUD at z-order 100, tag 107. It takes the keys and does nothing with them, so
// the back key leaves the round alone while the banner is up.
class GameStartPopup : public engine::ListeningLayer {
  public:
    using Callback = void (GameUILayer::*)();

    // Dims the screen; in an online round it plays the intro sound.
    static std::unique_ptr<GameStartPopup> create();

    // Runs the banners over `time` seconds (half in, half out) and calls `callback` on `target`
    // once they have left.
    void setAnimationTime(float time, GameUILayer* target, Callback callback);
    // Calls the HUD back, when one was given, and removes the popup.
    void gameStart(float dt);

  private:
    GameStartPopup();
    void build();

    GameUILayer* target_ = nullptr;
    Callback callback_ = nullptr;
};
