// BoardShortcuts: the desktop's ways to play besides touch, all through the board's rule
// operations. A right click (or Ctrl+click) on a closed cell toggles its flag and on an opened
// number chords, whatever the tool mode; a middle click chords. The arrow keys move a visible cell
// cursor, which a zoomed board follows; Space digs there, F flags, H uses a hint, P pauses, and
// the new-game key (F2, Ctrl+N) asks the retry question of the pause menu. Nothing acts while a
// popup is open over the round or once the round is over.
#pragma once

#include <memory>

#include "engine/event.h"
#include "engine/node.h"
#include "game/board/Board.h"

class GameScene;
class MineCell;

namespace engine {
class LayerColor;
}  // namespace engine

class BoardShortcuts : public engine::Node {
  public:
    static constexpr const char* kName = "board.shortcuts";
    // Above the cells' batch.
    static constexpr int kZOrder = 10;

    // A child of `board`, in its coordinates.
    static std::unique_ptr<BoardShortcuts> create(GameScene& board);

    void onEnter() override;
    void onExit() override;

    // The click and key actions (the listeners call these).
    bool click(engine::MouseButton button, engine::Vec2 at);
    void key(engine::KeyCode key);

    bool isCursorShown() const { return cursorShown_; }
    int getCursorColumn() const { return column_; }
    int getCursorRow() const { return row_; }

  private:
    explicit BoardShortcuts(GameScene& board);
    // True when the round takes input now: running, not over, no popup over it.
    bool canPlay() const;
    // The cell under a screen point inside the board's window, or nullptr.
    MineCell* cellOnScreen(engine::Vec2 at) const;
    void moveCursor(int columns, int rows);
    void placeCursor();
    // Pans a zoomed board, within the bounds it may rest in, until the cursor's cell is inside
    // the board's window.
    void keepCursorInView();
    // One rule operation on a cell, then the effects handed on, as a tap does.
    void act(int column, int row, Tool tool);
    void askRetry();

    GameScene& board_;
    bool cursorShown_ = false;
    int column_ = 0;
    int row_ = 0;
    engine::Node* cursor_ = nullptr;
    engine::EventListener* clickListener_ = nullptr;
    engine::EventListener* keyListener_ = nullptr;
};
