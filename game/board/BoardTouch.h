// BoardTouch: turns the touches that reach the board into taps on cells, one-finger pans and
// two-finger pinch zoom, and slides the board back into bounds when the fingers lift. It holds the
// cell under the finger and where the last tap was.
#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/types.h"
#include "game/board/BoardView.h"

class GameScene;
class MineCell;

class BoardTouch {
  public:
    // A finger may wobble this far from where it landed and still tap its cell.
    static constexpr float kTapTolerance = 30.f;
    // A pan step longer than this on either axis is a glitch of the input, not a drag.
    static constexpr float kMaxPanStep = 100.f;
    // How far a drag may pull the board beyond its zoomed extent.
    static constexpr float kPanSlack = 40.f;
    // Half the height of eight rows of full-size cells: the vertical pan extent per unit of
    // zoom, the same on every board.
    static constexpr float kPanHalfHeight = 292.f;
    static constexpr float kPanHalfWidth = 219.f;
    // The snap-back keeps the border of the board layer (scaled) in view.
    static constexpr float kSnapBorder = 20.f;
    static constexpr float kSnapTime = 0.2f;
    // A pinch step changes the distance by at most this much; 100 pixels make one zoom unit.
    static constexpr float kMaxPinchStep = 10.f;
    static constexpr float kPinchPixelsPerZoom = 100.f;
    static constexpr float kMinZoom = 1.f;

    BoardTouch(GameScene& board, BoardView& view) : board_(board), view_(view) {}

    void began(const std::vector<engine::Touch>& touches);
    void moved(const std::vector<engine::Touch>& touches);
    void ended(const std::vector<engine::Touch>& touches);
    // A touch the system took away: the gesture ends as if lifted, but no cell is acted on.
    void cancelled(const std::vector<engine::Touch>& touches);
    // Forgets every touch (the listener is switched off mid-gesture at the end of a game).
    void reset();

    // The cell under a finger that went down: the previous one loses its pressed look, this one
    // is shown pressed.
    void selectCell(MineCell* cell);
    // The selected cell loses its pressed look and is no longer selected.
    void cancelCellSelect();
    MineCell* getSelectedCell() const { return selectedCell_; }
    // Board-layer centre of the cell of the last finished tap: where the end zoom goes.
    engine::Vec2 getLastTouchPos() const { return lastTouchPos_; }

    // Pans by one drag step, keeping the board within its drag limits.
    void moveLayer(engine::Vec2 delta);
    // Zooms by one pinch step, within 1 and the board's zoom limit, and shows the zoom level.
    void scaleLayer(float delta);
    // Slides the board back into its bounds over kSnapTime; nothing when it is within them.
    void rePositionBoard();
    // The nearest place to `at` where the board may rest at this zoom (the bounds the snap-back
    // slides it into), for a cell area `cellAreaHeight` high.
    static engine::Vec2 clampToRest(engine::Vec2 at, float scale, float cellAreaHeight);

    int getTouchCount() const { return touchCount_; }
    engine::Vec2 getSnapTarget() const { return snapTarget_; }

  private:
    void pinch(const std::vector<engine::Touch>& touches);
    void endGesture();
    // A finished tap: remembers where the selected cell is and acts on it by the HUD's tool
    // mode; nothing stays pressed afterwards.
    void tapSelectedCell();

    GameScene& board_;
    BoardView& view_;
    int touchCount_ = 0;
    engine::Touch firstTouch_;
    engine::Touch secondTouch_;
    engine::Vec2 snapTarget_ = BoardView::kRestPosition;
    MineCell* selectedCell_ = nullptr;
    engine::Vec2 lastTouchPos_;
};
