// Shared fixture of the play tests: the real game in a headless run on a profile of its own,
// driven like a player only by touches and the back key, with the sounds and host messages kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "game/board/Tool.h"
#include "game/host/RecordingHostLink.h"
#include "game/storage/SoundManager.h"
#include "host/desktop/DesktopHost.h"
#include "solver/layout.h"
#include "solver/solver.h"
#include "tests/support/DeviceLink.h"

class GameOverPopup;
class GameScene;
class GameUILayer;
class MineCell;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace playtest {

// Popup tags and the design positions of the HUD buttons.
inline constexpr int kStartBanner = 107;
inline constexpr int kPausePopup = 104;
inline constexpr int kResultPopup = 108;
inline constexpr engine::Vec2 kPauseButton{439.f, 691.f};
inline constexpr engine::Vec2 kHintButton{70.f, 40.f};
inline constexpr engine::Vec2 kBoardCentre{240.f, 369.f};

// What the moves of a played round did, counted from the touches the script made.
struct PlayLog {
    int digs = 0;
    int chords = 0;
    int flags = 0;
    int toolSwitches = 0;
    bool stuck = false;  // logic found nothing more before the board was cleared
};

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The stored progress of a first start, except that `clearedStages` are cleared, the tips
    // were seen `tipsSeen` times and today's attendance reward was taken.
    void seedFreshProfile(int clearedStages, int tipsSeen = 0);
    // A stage round started the way the stage list starts one, and a time-attack round of class
    // c, b, a or master started the way the desktop's --play time:CLASS does.
    void startStage(int stage);
    void startTimeAttack(const std::string& timeClass);
    // Steps past the start banner.
    void waitForPlay();

    GameScene& board() const;
    GameUILayer& hud() const;
    bool inRound() const;
    // The result popup of the round shown, or nullptr.
    GameOverPopup* result() const;
    // Taps a button of the result popup where it is drawn; false when the popup has none of
    // that code.
    bool tapResultButton(int code);
    // After a round has ended: waits for the result popup and presses retry (a new round of the
    // same board) or, after a clear, next; then steps until the new round is shown.
    void retryFromResult();
    void nextFromResult();

    // Touches, at the design coordinates where the thing is drawn now.
    engine::Vec2 cellOnScreen(int column, int row) const;
    void tapCell(int column, int row);
    void tapCell(int index);
    void tapNode(const engine::Node& node);
    // The HUD's tool button until it shows the wanted mode (0 dig, 1 flag).
    void useTool(Tool mode, PlayLog& log);

    // The board as the screen shows it, read from the cells' faces.
    solver::View visibleBoard() const;
    // The stage's layout read from its level file, apart from the game's reader.
    static solver::Layout stageLayout(int stage, solver::Size size);
    // Plays with the logic solver until the board is cleared or logic finds nothing more: digs
    // the safe cells (by a chord when a satisfied number borders one), flags the mines.
    PlayLog playByLogic(int maxBatches = 400);

    // Effect numbers played since the last call, in order.
    std::vector<int> takeEffects();
    bool recorded(engine::RecordingAudioBackend::Call::Kind kind) const;
    // Writes a screenshot when MINEGRID_PLAY_SHOTS names a directory.
    void shot(const std::string& name);

    std::filesystem::path dir;
    // An English-speaking device in a country that asks for no consent.
    DeviceLink link{DesktopHost::Locale{"en", "us"}};
    std::unique_ptr<engine::HeadlessDriver> driver;

  private:
    engine::RecordingAudioBackend* audio_ = nullptr;  // owned by engine::Audio
};

// A sound as the effect number takeEffects() reports.
inline int effect(SOUND_LIST sound) {
    return static_cast<int>(sound);
}

// Cells (or shown faces) by kind, for the assertions.
int countFaces(const GameScene& board, const std::string& frame);
int count(const solver::View& view, std::int8_t value);
// The first sprite under `root` showing the atlas frame `frame`, depth first.
engine::Sprite* findFrame(const engine::Node& root, const std::string& frame);

}  // namespace playtest
