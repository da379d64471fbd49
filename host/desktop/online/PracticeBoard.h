// PracticeBoard: the practice opponent's own board: the mines laid around its first dig, what it
// has opened and flagged, its counter and lives, and the close of the whole board on a mine.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "solver/layout.h"
#include "solver/solver.h"

namespace online {

class PracticeBoard {
  public:
    struct Dimensions {
        int columns = 0;
        int rows = 0;
        int mines = 0;
        bool operator==(const Dimensions&) const = default;
    };
    // The row of the numbered board table a map level names, or nullopt outside 1 to 13.
    static std::optional<Dimensions> dimensionsOf(int mapLevel);

    enum class Dig { Opened, Mine, Ignored };

    PracticeBoard(Dimensions dimensions, int lives);

    // Opens a closed cell (a blank opens its region). The first dig lays the mines, never on the
    // dug cell. Flags and opened cells are ignored. A mine costs a life and closes the board.
    Dig dig(int cell, std::mt19937& random);
    // Flags a closed cell; the counter drops by one. False when the cell is not closed.
    bool flag(int cell);

    bool minesLaid() const { return minesLaid_; }
    bool cleared() const { return minesLaid_ && opened_ == view_.size.cells() - dims_.mines; }
    int minesLeft() const { return minesLeft_; }
    int lives() const { return lives_; }
    const Dimensions& dimensions() const { return dims_; }
    // What the opponent sees: kClosed, kKnownMine for its flags, or the number of an opened cell.
    const solver::View& view() const { return view_; }
    bool isMine(int cell) const { return layout_.isMine(cell); }
    // Closed, unflagged cells.
    std::vector<int> closedCells() const;

  private:
    void layMines(int avoid, std::mt19937& random);
    void closeAll();

    Dimensions dims_;
    solver::Layout layout_;
    std::vector<std::int8_t> numbers_;
    solver::View view_;
    bool minesLaid_ = false;
    int opened_ = 0;
    int minesLeft_ = 0;
    int lives_ = 0;
};

}  // namespace online
