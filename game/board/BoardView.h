// BoardView: the drawing of the board: the white backdrop, one batch of cell sprites whose frames
// follow the cells' state (drawn through a cache of their picture), and the fixed clipping
// window the board is seen through.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/types.h"
#include "game/board/MineCell.h"

namespace engine {
class Node;
class Renderer;
class Sprite;
}  // namespace engine

class BoardCache;
class GameScene;

class BoardView {
  public:
    static constexpr float kCellFrameSize = 73.f;
    // The cell area is always this wide, whatever the board size.
    static constexpr float kCellAreaWidth = 438.f;
    // The board layer frames the cell area with this border on each side.
    static constexpr float kBorder = 10.f;
    // Where the board layer's centre rests in its frame (the HUD's node that places the board).
    static constexpr engine::Vec2 kRestPosition{240.f, 369.f};

    explicit BoardView(GameScene& board) : board_(board) {}

    // Sizes the board layer, adds the backdrop and the batch with one sprite per cell (each
    // stored in its cell) and installs the clipping steps. Without the atlas the cells are
    // plain squares, so the board still works and can be hit-tested.
    void build();
    // Gives every sprite whose cell now shows another face that face (while held, the face of
    // the held cell).
    void refresh();
    // Until release(), shows the cells `before` (every cell, in the cells' order) instead of
    // the board's, with the one at (column, row) exploded: the board as the player saw it, with
    // the mine that took a life, before it shows itself closed.
    void holdWithMine(std::vector<MineCell> before, int column, int row);
    void release() { held_.clear(); }
    bool isHeld() const { return !held_.empty(); }

    // The sprite that draws a cell of this board; owned by the batch node.
    engine::Sprite* spriteOf(const MineCell& cell) const;
    // The pressed look under a finger or as a chord preview; only a closed cell shows it.
    bool isPressed(const MineCell& cell) const;
    void setPressed(const MineCell& cell, bool pressed);
    // Every cell loses its pressed look.
    void clearPressed();
    // What draws the cells (the sprites' batch itself is hidden); nullptr without the atlas,
    // when the plain squares are drawn as they are.
    const BoardCache* cache() const { return cache_; }

    // The scale the layout gives the board's frame: the cells' cache makes its rest picture
    // for it.
    void setRestScale(float scale);

    // Side of one cell in board-layer units, and the height of the cell area.
    float cellSize() const;
    float cellAreaHeight() const;
    // Centre of a cell in board-layer coordinates.
    engine::Vec2 cellCentre(int column, int row) const;
    // The cell whose square holds a board-layer point, or nullptr.
    MineCell* cellAt(engine::Vec2 boardPoint) const;
    // The cell area with the board at rest, in the coordinates of the board's frame.
    engine::Rect restArea() const;
    // restArea() on the screen: through the frame's transform, which carries the layout's place
    // and scale and the HUD's screen scale.
    engine::Rect restAreaOnScreen() const;

  private:
    void clipOn(engine::Renderer& renderer);
    void clipOff(engine::Renderer& renderer);
    // The cell's place in the board's cells, or the cell count for a cell of another board.
    std::size_t indexOf(const MineCell& cell) const;

    GameScene& board_;
    // One per cell, in the cells' order.
    std::vector<engine::Sprite*> sprites_;
    BoardCache* cache_ = nullptr;
    std::vector<unsigned char> pressed_;
    // The frame each sprite was last given, in the cells' order. Faces are string constants, so
    // comparing pointers finds the cells that changed.
    std::vector<const char*> shownFrames_;
    // The clip in force when the board began drawing, put back when it is done.
    std::optional<engine::Rect> outerClip_;
    // The cells shown while held; empty otherwise.
    std::vector<MineCell> held_;
};
