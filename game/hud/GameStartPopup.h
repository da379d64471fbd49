// GameStartPopup: the start banner of a round. It blocks every touch while the two banners cross
// the screen, then calls the HUD back (which starts the clock) and removes itself.
#pragma once

#include <memory>

#include "engine/scene.h"

namespace engine {
class EventListener;
}

class GameUILayer;

// A child of the HUD at z-order 100, tag 107. It has no key listener: the HUD ignores the back
// key while the banner is up.
class GameStartPopup : public engine::Layer {
  public:
    using Callback = void (GameUILayer::*)();

    // Dims the screen; in an online round it plays the intro sound.
    static std::unique_ptr<GameStartPopup> create();

    // Runs the banners over `time` seconds (half in, half out) and calls `callback` on `target`
    // once they have left.
    void setAnimationTime(float time, GameUILayer* target, Callback callback);
    // Calls the HUD back, when one was given, and removes the popup.
    void gameStart(float dt);

    void onEnter() override;
    void onExit() override;

  private:
    GameStartPopup() = default;
    void build();

    GameUILayer* target_ = nullptr;
    Callback callback_ = nullptr;
    engine::EventListener* touchListener_ = nullptr;
};
