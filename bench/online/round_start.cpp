// What a round's first dig costs the match service: the replay lays the seat's mines from its
// seed (plainly, or by the fair-start rule with the solver's generator) and plays the dig. One
// fresh seed each iteration, on the boards online rounds use.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/board/BoardSize.h"
#include "server/Replay.h"

namespace {

void firstDig(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool safeStart = state.range(1) != 0;
    const BoardSize size = *BoardSize::ofNumberedBoard(level);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        server::Replay replay(level, seed++, 0, safeStart);
        replay.replay(0, size.columns / 2, size.rows / 2);
        benchmark::DoNotOptimize(replay.lives());
    }
}

}  // namespace

BENCHMARK(firstDig)
    ->ArgsProduct({{3, 4, 5, 6}, {0, 1}})
    ->ArgNames({"level", "safe"})
    ->Unit(benchmark::kMicrosecond);
