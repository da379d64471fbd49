// Numbers, flood fill and blank regions of a mine layout.
#include "solver/layout.h"

#include <algorithm>

namespace solver {

// Derives the numbers of a mine layout and the areas that open from it. floodOpen and blankRegions
// each compute the numbers afresh and spread from cell to cell with a seen mark; the first
// includes the numbered rim, the second only cells numbered 0.
Layout::Layout(Size size, std::vector<std::uint8_t> mines) : size_(size), mines_(std::move(mines)) {
    // Pads a short list with safe cells and cuts a long one, so every cell index is valid.
    mines_.resize(size.cells(), 0);
}

int Layout::mineCount() const {
    return static_cast<int>(std::count_if(mines_.begin(), mines_.end(), [](auto m) { return m; }));
}

std::vector<std::int8_t> Layout::numbers() const {
    const Neighbours nb(size_);
    std::vector<std::int8_t> numbers(size_.cells(), 0);
    for (int cell = 0; cell < size_.cells(); ++cell) {
        // Adds the stored values, so a mine has to be stored as 1 to count once.
        for (const int* n = nb.begin(cell); n != nb.end(cell); ++n) numbers[cell] += mines_[*n];
    }
    return numbers;
}

std::vector<int> floodOpen(const Layout& layout, int start) {
    if (layout.isMine(start)) return {};
    const Neighbours nb(layout.size());
    const auto numbers = layout.numbers();
    std::vector<std::uint8_t> seen(layout.size().cells(), 0);
    std::vector<int> opened{start};
    seen[start] = 1;
    // The result doubles as the queue. It grows during the loop, so it is walked by index, not by
    // iterator.
    for (std::size_t i = 0; i < opened.size(); ++i) {
        const int cell = opened[i];
        // A numbered cell opens but does not spread. Around a 0 there are no mines, so the
        // neighbours need no mine test.
        if (numbers[cell] != 0) continue;
        for (const int* n = nb.begin(cell); n != nb.end(cell); ++n) {
            if (!seen[*n]) {
                seen[*n] = 1;
                opened.push_back(*n);
            }
        }
    }
    return opened;
}

std::vector<std::vector<int>> blankRegions(const Layout& layout) {
    const Neighbours nb(layout.size());
    const auto numbers = layout.numbers();
    std::vector<std::uint8_t> seen(layout.size().cells(), 0);
    std::vector<std::vector<int>> regions;
    for (int cell = 0; cell < layout.size().cells(); ++cell) {
        if (seen[cell] || layout.isMine(cell) || numbers[cell] != 0) continue;
        std::vector<int> region{cell};
        seen[cell] = 1;
        for (std::size_t i = 0; i < region.size(); ++i) {
            for (const int* n = nb.begin(region[i]); n != nb.end(region[i]); ++n) {
                if (!seen[*n] && !layout.isMine(*n) && numbers[*n] == 0) {
                    seen[*n] = 1;
                    region.push_back(*n);
                }
            }
        }
        regions.push_back(std::move(region));
    }
    // Largest region first; equal sizes keep the order of their lowest cell.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return regions;
}

}  // namespace solver
