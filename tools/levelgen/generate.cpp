// Random layouts and their local repair.
#include "tools/levelgen/generate.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "solver/repair.h"

namespace levelgen {
namespace {

using solver::Layout;
using solver::View;

constexpr std::size_t kSmallRegion = 6;

// The solver's local repair, drawing from the stage's own generator.
bool moveStuckMine(Layout& layout, const View& stuck, Rng& rng) {
    return solver::moveStuckMine(layout, stuck, [&rng](int n) { return rng.below(n); });
}

// Covers a small blank region that solving cannot leave: one of its blank cells takes a mine,
// taken from a random place away from it.
bool fillRegion(Layout& layout, const std::vector<int>& region, Rng& rng) {
    const solver::Neighbours nb(layout.size());
    const int target = region[rng.below(static_cast<int>(region.size()))];
    std::vector<int> sources;
    for (int cell = 0; cell < layout.size().cells(); ++cell) {
        if (layout.isMine(cell) && nb.distance(cell, target) > 2) sources.push_back(cell);
    }
    if (sources.empty()) return false;
    layout.setMine(sources[rng.below(static_cast<int>(sources.size()))], false);
    layout.setMine(target, true);
    return true;
}

// Gives a layout without any blank cell one: empties the neighbourhood of a safe cell.
void makeBlank(Layout& layout, Rng& rng) {
    const solver::Size size = layout.size();
    const solver::Neighbours nb(size);
    std::vector<int> safe;
    for (int cell = 0; cell < size.cells(); ++cell) {
        if (!layout.isMine(cell)) safe.push_back(cell);
    }
    const int centre = safe[rng.below(static_cast<int>(safe.size()))];
    for (const int* n = nb.begin(centre); n != nb.end(centre); ++n) {
        if (!layout.isMine(*n)) continue;
        std::vector<int> targets;
        for (int cell = 0; cell < size.cells(); ++cell) {
            if (!layout.isMine(cell) && nb.distance(cell, centre) > 1) targets.push_back(cell);
        }
        if (targets.empty()) return;
        layout.setMine(*n, false);
        layout.setMine(targets[rng.below(static_cast<int>(targets.size()))], true);
    }
}

}  // namespace

std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t stageSeed(int stage, int salt) {
    Rng mix(0x6D696E6567726964ull ^ (static_cast<std::uint64_t>(stage) << 20) ^
            static_cast<std::uint64_t>(salt));
    return mix.next();
}

Layout randomLayout(const Band& band, Rng& rng) {
    Layout layout(band.size);
    std::vector<int> cells(band.size.cells());
    std::iota(cells.begin(), cells.end(), 0);
    int left = static_cast<int>(cells.size());
    for (int i = 0; i < band.mines; ++i) {
        const int pick = rng.below(left);
        layout.setMine(cells[pick], true);
        std::swap(cells[pick], cells[--left]);
    }
    return layout;
}

solver::SolveResult solveFromLargest(const Layout& layout) {
    const auto regions = solver::blankRegions(layout);
    if (regions.empty()) return {};
    return solver::solveFrom(layout, regions.front().front());
}

int difficulty(const solver::Stats& stats) {
    using solver::Rule;
    return stats.cells[static_cast<int>(Rule::Pair)] +
           2 * stats.cells[static_cast<int>(Rule::Group)] +
           2 * stats.steps[static_cast<int>(Rule::Count)];
}

Layout makeSolvable(const Band& band, Rng& rng) {
    constexpr int kMovesPerLayout = 400;
    for (;;) {
        Layout layout = randomLayout(band, rng);
        for (int move = 0; move < kMovesPerLayout; ++move) {
            const auto regions = solver::blankRegions(layout);
            if (regions.empty()) {
                makeBlank(layout, rng);
                continue;
            }
            const auto result = solver::solveFrom(layout, regions.front().front());
            if (result.cleared) return layout;
            if (!moveStuckMine(layout, result.view, rng)) break;
        }
    }
}

namespace {

// How far a layout is from being solvable from every blank region.
struct Evaluation {
    int failing = 0;  // regions the solver cannot clear the board from (the largest counts all)
    std::vector<int> failedRegion;  // the first of them, and where solving it got stuck
    View stuck;
};

constexpr int kUnsolvable = 1 << 20;

// Stops counting once more than `limit` regions fail: the caller only needs to know it is worse.
Evaluation evaluate(const Layout& layout, int limit) {
    Evaluation e;
    const auto regions = solver::blankRegions(layout);
    if (regions.empty()) {
        e.failing = kUnsolvable;
        return e;
    }
    for (std::size_t i = 0; i < regions.size() && e.failing <= limit; ++i) {
        auto result = solver::solveFrom(layout, regions[i].front());
        if (result.cleared) continue;
        e.failing += i == 0 ? kUnsolvable : 1;
        if (e.failedRegion.empty()) {
            e.failedRegion = regions[i];
            e.stuck = std::move(result.view);
        }
    }
    return e;
}

}  // namespace

// Hill climbing on the number of failing regions: each move starts from the first failing region
// (covering it if small, else moving a mine where solving it got stuck) and is kept unless it
// makes more regions fail or breaks the largest region.
bool repairEveryRegion(Layout& layout, Rng& rng, int moves) {
    Evaluation current = evaluate(layout, kUnsolvable);
    for (int move = 0; move < moves && current.failing > 0; ++move) {
        Layout trial = layout;
        const bool small = current.failedRegion.size() <= kSmallRegion;
        const bool moved =
            (small && rng.below(2) == 0 && fillRegion(trial, current.failedRegion, rng)) ||
            moveStuckMine(trial, current.stuck, rng) ||
            fillRegion(trial, current.failedRegion, rng);
        if (!moved) break;
        Evaluation next = evaluate(trial, current.failing);
        if (next.failing > current.failing) continue;
        layout = std::move(trial);
        current = std::move(next);
    }
    return current.failing == 0;
}

bool solvableFromEveryRegion(const Layout& layout) {
    const auto regions = solver::blankRegions(layout);
    if (regions.empty()) return false;
    return std::all_of(regions.begin(), regions.end(), [&](const std::vector<int>& region) {
        return solver::solveFrom(layout, region.front()).cleared;
    });
}

}  // namespace levelgen
