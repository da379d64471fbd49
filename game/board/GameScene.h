// GameScene: the board of one game: its rules (tables, level files, mine placement, digging,
// chords, flags, hints, the clear test), its view and touch control, and the course of the round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/layer_color.h"
#include "game/board/BoardTouch.h"
#include "game/board/BoardView.h"
#include "game/board/MineCell.h"

namespace engine {
class EventListener;
}  // namespace engine

class GameManager;
class GameUILayer;
class PlayerInfo;

// The rules run headless: every operation changes the cells' state and reports to the HUD
// (GameScene::_UILayer), the session (GameManager) and, online, the host. What a cell shows is
// derived from its state through getCellFrameName; the per-frame update hands it to the sprites.
// The board is the coloured layer behind the cells, a child of the HUD centred at (240, 369).
class GameScene : public engine::LayerColor {
  public:
    static constexpr int kMaxColumns = 60;
    static constexpr int kMaxRows = 78;
    static constexpr int kBoardIndexFirst = 1;
    static constexpr int kBoardIndexLast = 13;
    static constexpr int kStartLives = 3;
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
    // the level file in stage games, the numbers, the cell sprites, and the counters on the HUD
    // of _UILayer.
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
    // Stores the cell's coordinates and, unless it is a mine, its neighbour mine count.
    void initializeMineCell(int column, int row);
    // Random placement of mineCount mines, never on (column, row), then numbers and counter.
    void createMine(int column, int row);

    // --- rules ------------------------------------------------------------------------------
    // The action of a finished tap on a cell, by the HUD's tool mode; nothing once touch is off.
    void touchCell(int column, int row);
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

    // --- touch ------------------------------------------------------------------------------
    // The cell under a finger that went down: the previous one loses its pressed look, this one
    // is shown pressed.
    void selectCell(MineCell* cell);
    // The selected cell loses its pressed look and is no longer selected.
    void cancelCellSelect();
    // A finished tap: remembers where the selected cell is (the centre of the end zoom) and acts
    // on it by the HUD's tool mode.
    void tapSelectedCell();
    // The multi-touch listener lives while the board is on screen.
    void onEnter() override;
    void onExit() override;

    // --- course of the round ------------------------------------------------------------------
    // Opens play: the start banner (its end starts the clock), or on the first stages offline
    // the tutorial.
    void showStartPopup();
    // The reveal, touch off, and (once per game) the end zoom with the result 1.4 s later.
    void setWinGame();
    void setLoseGame();
    // Resumes a lost game after a continue was granted: touch on, wrong flags and missed mines
    // closed again, the hit mine closed with its mark, the counter recounted.
    void setContinue();
    // The per-frame check: a result from the host, the opponent's counter and lives, the tool
    // mode of the HUD.
    void update(float dt) override;

    // --- state --------------------------------------------------------------------------------
    // Every cell, column by column: index = column * rows + row.
    std::span<MineCell> cells() { return cellStore_; }
    std::span<const MineCell> cells() const { return cellStore_; }
    // The frame the cell shows now.
    const char* getCellFrameName(const MineCell* cell) const;
    // The cell at (column, row), or nullptr off the board.
    MineCell* getCell(int column, int row) {
        return const_cast<MineCell*>(std::as_const(*this).getCell(column, row));
    }
    const MineCell* getCell(int column, int row) const {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return nullptr;
        const auto index = static_cast<std::size_t>(column * rows_ + row);
        // The tables may be applied again after the cells exist; never reach past the cells.
        return index < cellStore_.size() ? &cellStore_[index] : nullptr;
    }
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    int getMarginX() const { return marginX_; }
    int getMarginY() const { return marginY_; }
    int getMineCount() const { return mineCount_; }
    float getCellScale() const { return cellScale_; }
    float getMaxZoom() const { return maxZoom_; }
    int getMinesLeft() const { return minesLeft_; }
    bool isMinesPlaced() const { return minesPlaced_; }
    int getMyLives() const { return myLives_; }
    int getToolMode() const { return toolMode_; }
    bool isTouchEnabled() const { return touchEnabled_; }
    MineCell* getSelectedCell() const { return selectedCell_; }
    engine::Vec2 getLastTouchPos() const { return lastTouchPos_; }
    int getTouchCount() const { return touch_.getTouchCount(); }
    engine::Vec2 getSnapTarget() const { return touch_.getSnapTarget(); }
    bool isEndShown() const { return endShown_; }
    const BoardView& getView() const { return view_; }
    bool isOnline() const { return online_; }
    bool isTimeAttack() const { return timeAttack_; }

  protected:
    // Open to boards that lay their own mines (the tests' fixed layouts).
    bool minesPlaced_ = false;
    int mineCount_ = 0;
    int minesLeft_ = 0;

  private:
    struct BoardSize {
        int columns;
        int rows;
        int mineCount;
        float cellScale;
        float maxZoom;
    };
    void applyBoardSize(const BoardSize& size);
    bool isStage() const { return !online_ && !timeAttack_; }
    void placeMinesIfNeeded(int column, int row);
    // Opens a closed cell; true when it is a blank whose neighbours open too.
    bool openOne(int column, int row);
    // Opens the neighbours of the blank at (column, row), depth first in the fill order.
    void openNeighbours(int column, int row);
    void digIntoMine(MineCell& cell);
    // Online: a life lost, the board closed and the HUD told.
    void loseLife();
    void setState(MineCell& cell, CellState state);
    void showMinesLeft();
    int hudToolMode() const;
    void setTouchEnabled(bool enabled);
    // The end zoom toward the last tapped cell and back, and the result after it; only once.
    void runEndAnimation();
    void finishRound(float dt);
    // Until the result popup exists, the round hands over straight to the next quick-play
    // round: the next stage after a win, the same board after a loss.
    void replayWithoutResultPopup();
    // Records the round's outcome in the progress and sends the cloud document.
    void recordOutcome(GameManager& game, PlayerInfo& player) const;

    std::vector<MineCell> cellStore_;  // column by column: index = column * rows + row
    struct FillStep {
        int column;
        int row;
        int nextNeighbour;
    };
    std::vector<FillStep> fillStack_;  // kept between fills to spare the allocation
    int columns_ = 0;
    int rows_ = 0;
    int marginX_ = 0;
    int marginY_ = 0;
    float cellScale_ = 0.f;
    float maxZoom_ = 0.f;
    bool online_ = false;
    bool timeAttack_ = false;
    int myLives_ = kStartLives;
    int shownEnemyMines_ = 0;
    int shownEnemyLives_ = kStartLives;
    int toolMode_ = 0;
    bool touchEnabled_ = true;
    bool won_ = false;
    bool endShown_ = false;

    BoardView view_{*this};
    BoardTouch touch_{*this, view_};
    MineCell* selectedCell_ = nullptr;
    engine::Vec2 lastTouchPos_;
    engine::EventListener* touchListener_ = nullptr;
};
