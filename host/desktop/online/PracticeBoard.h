// PracticeBoard: the practice opponent's own board, played by the game's rules (Board) as an
// online board: the mines laid around its first dig, what it has opened and flagged, its counter
// and lives, and the close of the whole board on a mine. Cells are numbered as the solver's are
// (column × rows + row).
#pragma once

#include <cstdint>
#include <vector>

#include "game/board/Board.h"
#include "solver/solver.h"

namespace online {

class PracticeBoard {
  public:
    enum class Dig { Opened, Mine, Ignored };

    // A closed board of `size` whose mines are drawn from `seed` at the first dig.
    PracticeBoard(const BoardSize& size, std::uint64_t seed);

    // Opens a closed cell (a blank opens its region). The first dig lays the mines, never on the
    // dug cell. Flags and opened cells are ignored. A mine costs a life and closes the board.
    Dig dig(int cell);
    // Flags a closed cell; the counter drops by one. False when the cell is not closed.
    bool flag(int cell);

    bool minesLaid() const { return board_.isMinesPlaced(); }
    bool cleared() const { return board_.isWon(); }
    int minesLeft() const { return board_.minesLeft(); }
    int lives() const { return board_.lives(); }
    const Board& rules() const { return board_; }
    // What the opponent sees: kClosed, kKnownMine for its flags, or the number of an opened cell.
    const solver::View& view() const { return view_; }
    bool isMine(int cell) const;
    // Closed, unflagged cells.
    std::vector<int> closedCells() const;

  private:
    const MineCell* cellAt(int cell) const;
    // The view follows the cells after a move; the move's effects are not needed here.
    void refreshView();

    Board board_;
    solver::View view_;
};

}  // namespace online
