// HeadlessTour: what the headless run does without commands: the start-up on a fresh profile
// that has cleared stages 1 to 3, the tips, and a short round of stage 4, with a screenshot of
// each.
#pragma once

#include <string>

#include "engine/types.h"

namespace engine {
class HeadlessDriver;
class Node;
}  // namespace engine

class AppDelegate;
class GameScene;
class MineCell;

class HeadlessTour {
  public:
    // The quick-play round after these stages is the one played.
    static constexpr int kClearedStages = 3;

    HeadlessTour(engine::HeadlessDriver& driver, std::string outDir);

    // Records the cleared stages in the progress; call before the start-up loads it.
    static void seedProfile();
    // Starts the application and plays the tour. False (and *error) when a screenshot cannot be
    // written or a step finds nothing to act on; the shots taken until then stay.
    bool run(AppDelegate& app, std::string* error);

  private:
    bool shot(const std::string& name, std::string* error);
    // The start-up and the round; true without a round when the start-up leads to none.
    bool playRound(AppDelegate& app, std::string* error);
    // The stage list as it opens and after a scroll.
    bool visitStageList(std::string* error);
    // The time-attack classes, and the note on the locked master class.
    bool visitTimeAttack(std::string* error);
    // The running game's board, or nullptr when no round is shown.
    static GameScene* board();
    // Where a node's centre is on the screen.
    static engine::Vec2 screenCentre(const engine::Node& node);
    static engine::Vec2 cellOnScreen(const MineCell& cell);
    // First cell (bottom row first) matching the test, or nullptr.
    template <class Test>
    static MineCell* findCell(Test test);

    engine::HeadlessDriver& driver_;
    std::string outDir_;
};
