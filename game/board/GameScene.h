// GameScene: the board of one game: its rules (tables, level files, mine placement, digging,
// chords, flags, hints, the clear test), its view and touch control, and the course of the round.
#pragma once

#include <memory>
#include <random>
#include <span>
#include <vector>

#include "engine/layer_color.h"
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

// The rules change only the board's state (BoardState) and record what the rest of the round must
// do (a sound, a host message, a counter, a life, the end) in its RoundEffects; they reach no
// HUD, sound or host. applyEffects hands the effects on in one place: after each tap and once a
// frame. What a cell shows is derived from its state through getCellFrameName; the per-frame
// update hands it to the sprites. The board is the coloured layer behind the cells, a child of
// the HUD centred at (240, 369).
class GameScene : public engine::LayerColor {
  public:
    static constexpr int kMaxColumns = 60;
    static constexpr int kMaxRows = 78;
    static constexpr int kBoardIndexFirst = 1;
    static constexpr int kBoardIndexLast = 13;
    static constexpr int kStartLives = BoardState::kStartLives;
    static constexpr int kZOrderInHud = 50;
    static constexpr int kZOrderPopup = 100;
    static constexpr int kTagTutorialPopup = 110;
    // Stages up to this one open with the tutorial instead of the start banner (offline).
    static constexpr int kLastTutorialStage = 3;
    static constexpr float kStartBannerTime = 1.2f;
    // The result follows the end of a game after this many seconds (the end animation's length).
    static constexpr float kResultDelay = 1.4f;

    // The HUD of the game scene being built or shown; the board and the popups reach it here.
    static GameUILayer* _UILayer;

    // A complete game scene for the current session and progress: a Scene whose layer is a new
    // HUD (stored in _UILayer) with the board as its child at z-order 50.
    static std::unique_ptr<engine::Scene> scene();

    // Builds the board for the session (GameManager) and progress (PlayerInfo): the table row,
    // the level file in stage games, the numbers and the cell sprites. The counters for the HUD
    // wait in the effects; random placement draws from the session's generator.
    GameScene();
    ~GameScene() override;

    // --- tables and files ---------------------------------------------------------------------
    // Size, mines, scale and zoom limit of stage `stage`; nothing above stage 1000.
    void setLevelInfo(int stage);
    // The same from the numbered board table; nothing outside 1 to 13.
    void setNetworkInfo(int index);
    // Lays the mines of stage `stage`'s level file; a missing file or one of the wrong size
    // leaves the cells untouched.
    void loadMapData(int stage);
    // Lays a given layout (one flag per cell, column by column, true for a mine) as a level file
    // would, numbers the cells and sets the mine count and counter; no random placement follows.
    // False, with nothing changed, when the layout does not cover the board exactly.
    bool loadMineLayout(const std::vector<bool>& mines);
    // Stores the cell's coordinates and, unless it is a mine, its neighbour mine count.
    void initializeMineCell(int column, int row);
    // Random placement of mineCount mines, never on (column, row), then numbers and counter.
    void createMine(int column, int row);

    // --- rules ------------------------------------------------------------------------------
    // The action of a finished tap on a cell for a tool mode (0 dig, 1 flag, 2 hint); nothing
    // once the round is over.
    void touchCell(int column, int row, int toolMode);
    // A finished tap as the player makes it: touchCell with the HUD's tool mode, then the
    // effects handed on.
    void tapCell(int column, int row);
    // Digs one cell, flood-fills a blank region and handles a mine hit completely.
    void openCell(int column, int row);
    // Opens one neighbour for a chord; true when it hit a mine that ends the game.
    bool openSingleCell(MineCell* cell);
    // The chord test on an opened number, with its sound; true when the marks match.
    bool checkAutoOpen(MineCell* cell);
    void autoOpenCell(MineCell* cell);
    // A tap in flag mode.
    void checkFlag(int column, int row);
    // A tap in hint mode.
    void item_hint(int column, int row);
    // Wins when every cell without a mine is open; a lost board is never also won.
    void checkClear();
    // The online penalty: every cell closed, the counter back to mineCount.
    void closeAllCell();
    // The tool mode the closed cells are drawn for.
    void setBoardState(int mode);
    // Pressed (or normal) look of a cell, or of the closed neighbours of an opened number.
    void clickEffect(bool pressed, MineCell* cell);

    // --- effects ------------------------------------------------------------------------------
    // What the rules recorded and nobody has handed on yet.
    RoundEffects& effects() { return effects_; }
    const RoundEffects& effects() const { return effects_; }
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
    // The reveal and the end of the round; the effects turn touch off and (once per game) run
    // the end zoom with the result 1.4 s later.
    void setWinGame();
    void setLoseGame();
    // Resumes a lost game after a continue was granted: touch on, wrong flags and missed mines
    // closed again, the hit mine closed with its mark, the counter recounted.
    void setContinue();
    // The per-frame check: a result from the host, the pending effects, the opponent's counter
    // and lives, the tool mode of the HUD.
    void update(float dt) override;

    // --- state --------------------------------------------------------------------------------
    const BoardState& state() const { return state_; }
    // Every cell, column by column: index = column * rows + row.
    std::span<MineCell> cells() { return state_.cells; }
    std::span<const MineCell> cells() const { return state_.cells; }
    // The frame the cell shows now.
    const char* getCellFrameName(const MineCell* cell) const;
    // The cell at (column, row), or nullptr off the board.
    MineCell* getCell(int column, int row) { return state_.cell(column, row); }
    const MineCell* getCell(int column, int row) const { return state_.cell(column, row); }
    int getColumns() const { return state_.columns; }
    int getRows() const { return state_.rows; }
    int getMarginX() const { return state_.marginX; }
    int getMarginY() const { return state_.marginY; }
    int getMineCount() const { return state_.mineCount; }
    float getCellScale() const { return state_.cellScale; }
    float getMaxZoom() const { return state_.maxZoom; }
    int getMinesLeft() const { return state_.minesLeft; }
    bool isMinesPlaced() const { return state_.minesPlaced; }
    int getMyLives() const { return state_.myLives; }
    int getToolMode() const { return toolMode_; }
    bool isTouchEnabled() const { return !state_.over; }
    MineCell* getSelectedCell() const { return touch_.getSelectedCell(); }
    engine::Vec2 getLastTouchPos() const { return touch_.getLastTouchPos(); }
    int getTouchCount() const { return touch_.getTouchCount(); }
    engine::Vec2 getSnapTarget() const { return touch_.getSnapTarget(); }
    bool isEndShown() const { return endShown_; }
    const BoardView& getView() const { return view_; }
    bool isOnline() const { return state_.online; }
    bool isTimeAttack() const { return state_.timeAttack; }

  private:
    struct BoardSize {
        int columns;
        int rows;
        int mineCount;
        float cellScale;
        float maxZoom;
    };
    void applyBoardSize(const BoardSize& size);
    bool isStage() const { return !state_.online && !state_.timeAttack; }
    void numberAllCells();
    void placeMinesIfNeeded(int column, int row);
    // Opens a closed cell; true when it is a blank whose neighbours open too.
    bool openOne(int column, int row);
    // Opens the neighbours of the blank at (column, row), depth first in the fill order.
    void openNeighbours(int column, int row);
    void digIntoMine(MineCell& cell);
    // Online: a life lost, the board closed and the HUD told.
    void loseLife();
    void showMinesLeft();
    // The reveal has been done; the round is over and its end waits in the effects.
    void endRound(bool won);

    GameUILayer* hud() const { return _UILayer; }
    int hudToolMode() const;
    void applyEffect(const RoundEffect& effect, GameUILayer* ui);
    // The board's part of an end of round: the session's flags, touch off, the end zoom.
    void showRoundEnd(const RoundEffect& effect);
    void setTouchEnabled(bool enabled);
    // The end zoom toward the last tapped cell and back, and the result after it; only once.
    void runEndAnimation();
    void finishRound(float dt);

    BoardState state_;
    RoundEffects effects_;
    // The session's generator; see GameManager::getRandom.
    std::mt19937_64& random_;
    struct FillStep {
        int column;
        int row;
        int nextNeighbour;
    };
    std::vector<FillStep> fillStack_;  // kept between fills to spare the allocation

    int shownEnemyMines_ = 0;
    int shownEnemyLives_ = kStartLives;
    int toolMode_ = 0;
    bool endShown_ = false;

    BoardView view_{*this};
    BoardTouch touch_{*this, view_};
    engine::EventListener* touchListener_ = nullptr;
};
