// Safe starts: a random layout outside the opening, repaired where the solver gets stuck.
#include "solver/safe_start.h"

#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "solver/repair.h"
#include "solver/solver.h"

namespace solver {

std::optional<Layout> safeStartLayout(Size size, int mines, int start, std::uint64_t seed,
                                      const SafeStartOptions& options) {
    if (start < 0 || start >= size.cells() || mines < 0) return std::nullopt;
    // The opening: the touched cell and its neighbours.
    const Neighbours nb(size);
    std::vector<std::uint8_t> opening(static_cast<std::size_t>(size.cells()), 0);
    opening[static_cast<std::size_t>(start)] = 1;
    for (const int* n = nb.begin(start); n != nb.end(start); ++n) {
        opening[static_cast<std::size_t>(*n)] = 1;
    }
    std::vector<int> outside;
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (opening[static_cast<std::size_t>(cell)] == 0) outside.push_back(cell);
    }
    if (static_cast<std::size_t>(mines) > outside.size()) return std::nullopt;

    // The draws are the generator's raw numbers reduced by hand, not the standard library's
    // distributions or shuffle, whose results differ between C++ libraries: a device and the
    // match service must lay the same mines from the same seed whichever library each has.
    std::mt19937_64 random(seed);
    const auto below = [&](int n) {
        return static_cast<int>(random() % static_cast<std::uint64_t>(n));
    };
    for (int attempt = 0; attempt < options.layouts; ++attempt) {
        Layout layout(size);
        for (std::size_t i = outside.size(); i > 1; --i) {
            std::swap(outside[i - 1],
                      outside[static_cast<std::size_t>(below(static_cast<int>(i)))]);
        }
        for (int i = 0; i < mines; ++i) layout.setMine(outside[static_cast<std::size_t>(i)], true);
        // After a repair the solver goes on from where it was stuck rather than from the dig,
        // which is most of the work on a large board; a layout it clears that way is solved
        // once more from the dig, and only one cleared from the dig is returned.
        SolveResult result = solveFrom(layout, start);
        bool fromDig = true;
        for (int move = 0; move < options.movesPerLayout; ++move) {
            if (result.cleared && !fromDig) {
                result = solveFrom(layout, start);
                fromDig = true;
            }
            if (result.cleared) return layout;
            if (!moveStuckMine(layout, result.view, below, opening)) break;
            result = solveOnFrom(layout, result.view);
            fromDig = false;
        }
    }
    return std::nullopt;
}

}  // namespace solver
