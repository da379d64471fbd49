// The game as the screen benches run it: the packaged assets and atlas, silent audio, an
// offscreen driver at 480 x 800, and a profile folder of its own (so a bench never writes into
// the player's), removed when the bench is done.
#pragma once

#include <memory>
#include <string>

#include "engine/headless.h"
#include "engine/renderer.h"

class GameScene;

class HeadlessGame {
  public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False when the profile folder, the offscreen renderer or the atlas could not be had; the
    // bench then skips with `kNotReady`.
    bool ready() const { return ready_; }
    static constexpr const char* kNotReady = "no profile folder, offscreen renderer or atlas";

    engine::HeadlessDriver& driver() { return *driver_; }
    engine::Renderer& renderer() { return driver_->getRenderer(); }
    const std::string& folder() const { return folder_; }
    // Draws the running scene whole and presents it.
    void drawFrame();

    // The master time-attack round on the largest board, past its start banner, with no mines
    // laid yet. Null when the game is not ready.
    GameScene* startLargestRound();
    static constexpr int kLargestBoard = 13;

  private:
    std::string folder_;
    std::unique_ptr<engine::HeadlessDriver> driver_;
    bool ready_ = false;
};
