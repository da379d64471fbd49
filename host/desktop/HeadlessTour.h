// HeadlessTour: what the headless run does without commands: a first start on a fresh profile
// through the splash, the tips, the main menu (its attendance reward, settings, side bar and the
// statistics the best-times screen leads to) and
// the stage list into stage 1 with its tutorial, a won round and its result, the next stage
// (zoomed, a chord held, paused, lost, the continue offer), back to the menu and on to the
// time-attack classes, then the hint shop and the consent and terms screens, and last a master
// round in a full-HD landscape window (dug, paused, turned to portrait), with a screenshot of
// each.
#pragma once

#include <optional>
#include <string>

#include "engine/types.h"
#include "game/storage/RoundFile.h"

namespace engine {
class HeadlessDriver;
class Node;
}  // namespace engine

class AppDelegate;
class GameScene;
class MineCell;

class HeadlessTour {
  public:
    HeadlessTour(engine::HeadlessDriver& driver, std::string outDir);

    // Starts the application and plays the tour. False (and *error) when a screenshot cannot be
    // written or a step finds nothing to act on; the shots taken until then stay.
    bool run(AppDelegate& app, std::string* error);

  private:
    bool shot(const std::string& name, std::string* error);
    // Stage 1 opened from the menu, its tutorial closed, cleared, and its result.
    bool playFirstStage(std::string* error);
    // The next stage: the board, zoomed, a chord held, the pause menu, a loss and its offer.
    bool playSecondStage(std::string* error);
    // The next start's offer of the round the second stage left (as a killed process leaves it),
    // declined by the back key.
    bool visitResumeOffer(std::string* error);
    // Opens every safe closed cell until the board is cleared; false when none is left to open.
    bool clearBoard();
    // Taps a button of the result popup; false when it has none of that code.
    bool tapResultButton(int code);
    // The stage list as it opens and after a scroll, then stage 1 picked from it.
    bool visitStageList(std::string* error);
    // The time-attack classes, and the note on the locked master class.
    bool visitTimeAttack(std::string* error);
    // The menu's attendance reward (on the day's first visit), settings and side bar.
    bool visitMenuPopups(std::string* error);
    // The hint shop over a round with no hint left.
    bool visitHintShop(std::string* error);
    // The consent screen and the terms screen.
    bool visitConsentScreens(std::string* error);
    // A master round in a 1920 x 1080 window: laid out beside its bars, its pause menu, and the
    // window turned to 1080 x 1920 mid-round; the frame is the design's size again after it.
    bool playWideRound(std::string* error);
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
    // The second stage's round as it was kept after its first dig.
    std::optional<RoundFile::Round> keptRound_;
};
