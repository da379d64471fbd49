// GameScene: the round's driver on top of the board's rules (Board): it builds the board for the
// session and progress, turns touches into moves, hands the moves' effects on, and runs the view,
// the clock's end and the course of the round.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/layer_color.h"
#include "game/board/Board.h"
#include "game/board/BoardState.h"
#include "game/board/BoardTouch.h"
#include "game/board/BoardView.h"
#include "game/board/MineCell.h"
#include "game/board/RoundEffects.h"

namespace engine {
class EventListener;
}  // namespace engine

class GameManager;
class GameUILayer;
class PlayerInfo;

// The rules (Board) change only the board's state and record what the rest of the round must do
// (a sound, a host message, a counter, a life, the end) in their RoundEffects; they reach no HUD,
// sound, host or view. applyEffects hands the effects on in one place: after each tap and once a
// frame. What a cell shows is derived from its state through getCellFrameName; the per-frame
// update hands it to the sprites. The board is the coloured layer behind the cells, resting
// centred at (240, 369) in a frame node the HUD places for the screen's layout.
class GameScene : public engine::LayerColor {
  public:
    static constexpr int kMaxColumns = BoardSize::kMaxColumns;
    static constexpr int kMaxRows = BoardSize::kMaxRows;
    static constexpr int kStartLives = Board::kStartLives;
    static constexpr int kZOrderInHud = 50;
    static constexpr int kZOrderPopup = 100;
    static constexpr int kTagTutorialPopup = 110;
    // Stages up to this one open with the tutorial instead of the start banner (offline).
    static constexpr int kLastTutorialStage = 3;
    static constexpr float kStartBannerTime = 1.2f;
    // The result follows the end of a game after this many seconds (the end animation's length).
    static constexpr float kResultDelay = 1.4f;
    // Online, a mine that takes a life is shown on the board as it was for this long before the
    // board shows itself closed; the board takes no touch meanwhile.
    static constexpr float kMineHitHoldTime = 1.2f;

    // The HUD of the game scene being built or shown; the board and the popups reach it here.
    static GameUILayer* _UILayer;

    // A complete game scene for the current session and progress: a Scene whose layer is a new
    // HUD (stored in _UILayer) with the board in its frame, the HUD's child at z-order 50. The
    // scene widens with a wide window (RoundLayout).
    static std::unique_ptr<engine::Scene> scene();

    // Builds the board for the session (GameManager) and progress (PlayerInfo): the table row,
    // the level file in stage games, the numbers and the cell sprites. The counters for the HUD
    // wait in the effects; random placement draws from the session's generator.
    GameScene();
    ~GameScene() override;

    // --- the rules ----------------------------------------------------------------------------
    Board& rules() { return board_; }
    const Board& rules() const { return board_; }
    // Lays the mines of stage `stage`'s level file; a missing file or one of the wrong size
    // leaves the cells untouched.
    void loadMapData(int stage);
    // A move on the board as the player makes it, with the tool given; the effects wait.
    void touchCell(int column, int row, Tool tool);
    // A finished tap as the player makes it: touchCell with the HUD's tool mode, then the
    // effects handed on.
    void tapCell(int column, int row);
    // A result from the host (or the clock) ends the round: the reveal, then the effects turn
    // touch off and (once per game) run the end zoom with the result 1.4 s later.
    void setWinGame();
    void setLoseGame();

    // --- view ---------------------------------------------------------------------------------
    // The tool mode the closed cells are drawn for.
    void setBoardState(int mode);
    // Pressed (or normal) look of a cell, or of the closed neighbours of an opened number.
    void clickEffect(bool pressed, MineCell* cell);

    // --- effects ------------------------------------------------------------------------------
    // What the rules recorded and nobody has handed on yet.
    RoundEffects& effects() { return board_.effects(); }
    const RoundEffects& effects() const { return board_.effects(); }
    // Hands every pending effect on, in order: sounds, host messages, the session's end flags,
    // the HUD, and the board's own end of round (touch off, the end zoom, the result later).
    void applyEffects();

    // --- touch ------------------------------------------------------------------------------
    // The selected cell loses its pressed look and is no longer selected.
    void cancelCellSelect();
    // The multi-touch listener lives while the board is on screen.
    void onEnter() override;
    void onExit() override;

    // --- course of the round ------------------------------------------------------------------
    // Opens play: the start banner (its end starts the clock), or on the first stages offline
    // the tutorial.
    void showStartPopup();
    // Resumes a lost game after a continue was granted: touch on, wrong flags and missed mines
    // closed again, the hit mine closed with its mark, the counter recounted.
    void setContinue();
    // The per-frame check: a result from the host, the pending effects, the opponent's counter
    // and lives, the tool mode of the HUD.
    void update(float dt) override;

    // --- state --------------------------------------------------------------------------------
    const BoardState& state() const { return board_.state(); }
    // Every cell, column by column: index = column * rows + row.
    std::span<MineCell> cells() { return board_.cells(); }
    std::span<const MineCell> cells() const { return board_.cells(); }
    // The frame the cell shows now.
    const char* getCellFrameName(const MineCell* cell) const;
    // The cell at (column, row), or nullptr off the board.
    MineCell* getCell(int column, int row) { return board_.getCell(column, row); }
    const MineCell* getCell(int column, int row) const { return board_.getCell(column, row); }
    int getColumns() const { return board_.columns(); }
    int getRows() const { return board_.rows(); }
    int getMarginX() const { return state().marginX; }
    int getMarginY() const { return state().marginY; }
    int getMineCount() const { return board_.mineCount(); }
    float getCellScale() const { return state().cellScale; }
    float getMaxZoom() const { return state().maxZoom; }
    int getMinesLeft() const { return board_.minesLeft(); }
    bool isMinesPlaced() const { return board_.isMinesPlaced(); }
    int getMyLives() const { return board_.lives(); }
    int getToolMode() const { return toolMode_; }
    bool isTouchEnabled() const { return !board_.isOver(); }
    // The board takes touches, clicks and keys: in play and not showing a mine that took a life.
    bool isTakingInput() const { return isTouchEnabled() && !view_.isHeld(); }
    MineCell* getSelectedCell() const { return touch_.getSelectedCell(); }
    engine::Vec2 getLastTouchPos() const { return touch_.getLastTouchPos(); }
    int getTouchCount() const { return touch_.getTouchCount(); }
    engine::Vec2 getSnapTarget() const { return touch_.getSnapTarget(); }
    bool isEndShown() const { return endShown_; }
    const BoardView& getView() const { return view_; }
    // The layout placed the board's frame at this scale.
    void setRestScale(float scale) { view_.setRestScale(scale); }
    bool isOnline() const { return board_.isOnline(); }
    bool isTimeAttack() const { return board_.isTimeAttack(); }

  private:
    GameUILayer* hud() const { return _UILayer; }
    Tool hudToolMode() const;
    void applyEffect(const RoundEffect& effect, GameUILayer* ui);
    // The board's part of an end of round: the session's flags, touch off, the end zoom.
    void showRoundEnd(const RoundEffect& effect);
    void setTouchEnabled(bool enabled);
    // Online, after a mine took a life: the board as it was with that mine, then closed.
    void showMineThatHit(int column, int row);
    void releaseMineThatHit();
    // The end zoom toward the last tapped cell and back, and the result after it; only once.
    void runEndAnimation();
    void finishRound(float dt);

    Board board_;
    int shownEnemyMines_ = 0;
    int shownEnemyLives_ = kStartLives;
    int toolMode_ = 0;
    bool endShown_ = false;
    // Online: every cell as it was before the last move.
    std::vector<MineCell> beforeMove_;

    BoardView view_{*this};
    BoardTouch touch_{*this, view_};
    engine::EventListener* touchListener_ = nullptr;
};
