// Board geometry shared by the solver and its users: the size of a board, cell indices laid out
// column by column (index = column * rows + row, as in the level files) and neighbour lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace solver {

struct Size {
    int columns = 0;
    int rows = 0;

    int cells() const { return columns * rows; }
    int index(int column, int row) const { return column * rows + row; }
    int column(int cell) const { return cell / rows; }
    int row(int cell) const { return cell % rows; }
    bool contains(int column, int row) const {
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
    bool operator==(const Size&) const = default;
};

// The up to eight neighbours of every cell, computed once per board size.
class Neighbours {
  public:
    explicit Neighbours(Size size);

    Size size() const { return size_; }
    int count(int cell) const { return counts_[cell]; }
    const int* begin(int cell) const { return lists_[cell].data(); }
    const int* end(int cell) const { return lists_[cell].data() + counts_[cell]; }
    // Chebyshev distance between two cells.
    int distance(int a, int b) const;

  private:
    Size size_;
    std::vector<std::array<int, 8>> lists_;
    std::vector<std::uint8_t> counts_;
};

}  // namespace solver
