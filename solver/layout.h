// A mine layout: which cells of a board hold mines, the numbers it shows, and its blank regions
// (connected cells showing 0, which one touch opens together with their numbered border).
#pragma once

#include <cstdint>
#include <vector>

#include "solver/grid.h"

namespace solver {

class Layout {
  public:
    explicit Layout(Size size) : size_(size), mines_(size.cells(), 0) {}
    Layout(Size size, std::vector<std::uint8_t> mines);

    Size size() const { return size_; }
    bool isMine(int cell) const { return mines_[cell] != 0; }
    void setMine(int cell, bool mine) { mines_[cell] = mine ? 1 : 0; }
    int mineCount() const;
    const std::vector<std::uint8_t>& mines() const { return mines_; }

    // Number of mines among the neighbours of every cell (mines included, for uniformity).
    std::vector<std::int8_t> numbers() const;

    bool operator==(const Layout&) const = default;

  private:
    Size size_;
    std::vector<std::uint8_t> mines_;
};

// The cells that opening `start` reveals: the flood fill through blank cells, stopping at numbers.
// Empty when `start` is a mine.
std::vector<int> floodOpen(const Layout& layout, int start);

// Every blank region as its list of blank cells, largest first (ties by lowest first cell).
std::vector<std::vector<int>> blankRegions(const Layout& layout);

}  // namespace solver
