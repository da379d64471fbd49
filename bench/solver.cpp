// Solver timings: the first and hardest committed stages of the largest band (40x52, 300 mines),
// random layouts of the largest board (60x78, 600 mines), one step of the step API, and the
// fair-start layouts of the time-attack classes (their mean, and their spread over many seeds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "solver/safe_start.h"
#include "solver/solver.h"
#include "tests/levels/level_reader.h"

namespace {

solver::Layout stageLayout(int stage, solver::Size size) {
    const auto layout =
        leveltest::decodeLevel(leveltest::readBytes(leveltest::levelPath(stage)), size);
    return layout.value_or(solver::Layout(size));
}

solver::Layout randomLayout(solver::Size size, int mines, unsigned seed) {
    std::mt19937 rng(seed);
    solver::Layout layout(size);
    for (int placed = 0; placed < mines;) {
        const int cell = static_cast<int>(rng() % static_cast<unsigned>(size.cells()));
        if (!layout.isMine(cell)) {
            layout.setMine(cell, true);
            ++placed;
        }
    }
    return layout;
}

void solveLargest(benchmark::State& state, const solver::Layout& layout) {
    const auto regions = solver::blankRegions(layout);
    if (regions.empty()) {
        state.SkipWithError("no blank region");
        return;
    }
    solver::SolveResult result;
    for (auto _ : state) {
        result = solver::solveFrom(layout, regions.front().front());
        benchmark::DoNotOptimize(result.cleared);
    }
    int opened = 0;
    for (auto v : result.view.cells) opened += v >= 0 ? 1 : 0;
    state.counters["opened"] = opened;
    state.counters["cleared"] = result.cleared ? 1 : 0;
    state.counters["non_trivial_steps"] = result.stats.nonTrivialSteps();
}

void BM_LargestStageBand(benchmark::State& state) {
    solveLargest(state, stageLayout(static_cast<int>(state.range(0)), {40, 52}));
}
BENCHMARK(BM_LargestStageBand)->Arg(701)->Arg(1000)->Unit(benchmark::kMillisecond);

// A random layout may need a guess: this measures solving as far as logic goes.
void BM_LargestBoardRandom(benchmark::State& state) {
    solveLargest(state, randomLayout({60, 78}, 600, static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_LargestBoardRandom)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One call of the step API right after the first touch of a largest-board layout, as the practice
// opponent makes it before each move.
void BM_NextMovesLargestBoard(benchmark::State& state) {
    const auto layout = randomLayout({60, 78}, 600, 1);
    const auto regions = solver::blankRegions(layout);
    const auto numbers = layout.numbers();
    solver::View view{layout.size(),
                      std::vector<std::int8_t>(layout.size().cells(), solver::kClosed), 600};
    for (int cell : solver::floodOpen(layout, regions.front().front())) {
        view.cells[cell] = numbers[cell];
    }
    for (auto _ : state) benchmark::DoNotOptimize(solver::nextMoves(view));
}
BENCHMARK(BM_NextMovesLargestBoard)->Unit(benchmark::kMicrosecond);

// A fair-start layout of each time-attack class's board (c, b, a, master) touched in the
// middle, a new seed for every layout, as the first dig of a round asks for one.
// The time-attack classes' boards: c, b, a, master.
struct Class {
    solver::Size size;
    int mines;
};
constexpr Class kClasses[] = {{{20, 26}, 99}, {{30, 39}, 150}, {{40, 52}, 300}, {{60, 78}, 600}};

void BM_SafeStartLayout(benchmark::State& state) {
    const Class& c = kClasses[state.range(0)];
    const int start = c.size.index(c.size.columns / 2, c.size.rows / 2);
    std::uint64_t seed = 0;
    int failed = 0;
    for (auto _ : state) {
        const auto layout = solver::safeStartLayout(c.size, c.mines, start, ++seed);
        failed += layout ? 0 : 1;
        benchmark::DoNotOptimize(layout);
    }
    state.counters["failed"] = failed;
}
BENCHMARK(BM_SafeStartLayout)
    ->ArgName("class")
    ->DenseRange(0, 3)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// The spread of fair-start generation: for each class, layouts of many seeds, each touched at a
// cell drawn from its seed, timed one by one; the median, the 95th percentile and the slowest
// (the round waits for its layout at the first dig, so the slowest seeds matter most).
void BM_SafeStartSpread(benchmark::State& state) {
    const Class& c = kClasses[state.range(0)];
    const int seeds = static_cast<int>(state.range(1));
    std::vector<double> millis;
    int failed = 0;
    for (auto _ : state) {
        millis.clear();
        for (int seed = 1; seed <= seeds; ++seed) {
            std::mt19937 pick(static_cast<unsigned>(seed));
            const int start = static_cast<int>(pick() % static_cast<unsigned>(c.size.cells()));
            const auto began = std::chrono::steady_clock::now();
            const auto layout =
                solver::safeStartLayout(c.size, c.mines, start, static_cast<std::uint64_t>(seed));
            const auto took = std::chrono::steady_clock::now() - began;
            millis.push_back(std::chrono::duration<double, std::milli>(took).count());
            failed += layout ? 0 : 1;
            benchmark::DoNotOptimize(layout);
        }
    }
    std::sort(millis.begin(), millis.end());
    const auto at = [&](double q) {
        return millis[static_cast<std::size_t>(q * static_cast<double>(millis.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
    state.counters["failed"] = failed;
}
BENCHMARK(BM_SafeStartSpread)
    ->ArgNames({"class", "seeds"})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Args({2, 500})
    ->Args({3, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
