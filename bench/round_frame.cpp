// A round on the largest board (60 x 78): the cost of one frame (the game's update with the
// sprite refresh, then the draw submission and software rasterising at 480 x 800) with the board
// at rest and zoomed by 2, 3 and 8, with the draw calls and the bytes of scaled copies the
// software renderer keeps counted; a pinch, each frame at another zoom; and a dig that floods
// the whole board, timed with the frame that hands the 4680 new faces to the sprites; and the
// round at rest in windows of three shapes.
#include <benchmark/benchmark.h>

#include "bench/support/headless_game.h"
#include "engine/director.h"
#include "engine/frame_loop.h"
#include "engine/sdl/sdl_renderer.h"
#include "game/board/GameScene.h"

namespace {

// The master time-attack round, past its start banner, with no mines laid yet.
struct Round {
    Round() : board(game.startLargestRound()) {}
    HeadlessGame game;
    GameScene* board;
};

void BM_RoundFrame(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    // A round under way: the first dig has laid the mines and opened a region.
    round.board->tapCell(30, 39);
    round.board->setScale(static_cast<float>(state.range(0)));
    engine::Renderer& renderer = round.game.renderer();
    // The frame that first shows this zoom builds what later frames reuse.
    engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
    engine::drawRunningScene(renderer);
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
        round.game.drawFrame();
    }
    state.counters["draw_calls"] = renderer.getDrawCalls();
    if (const auto* sdl = dynamic_cast<const engine::SdlRenderer*>(&renderer)) {
        state.counters["scaled_copy_kib"] = static_cast<double>(sdl->getScaledCopyBytes()) / 1024;
    }
}
BENCHMARK(BM_RoundFrame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(8)
    ->ArgName("zoom")
    ->Unit(benchmark::kMillisecond);

// The same round at rest in a window of this size: 480 x 800 (the design), 1080 x 1920 (a
// portrait window, the built layout scaled) and 1920 x 1080 (laid out beside the bars, the
// board 1.32 times larger), each frame drawn whole.
void BM_WindowRoundFrame(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    const engine::Size window{static_cast<float>(state.range(0)),
                              static_cast<float>(state.range(1))};
    if (!round.game.driver().setFrameSize(window)) {
        state.SkipWithError("no target of that size");
        return;
    }
    round.board->tapCell(30, 39);
    engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
    engine::Renderer& renderer = round.game.renderer();
    renderer.setDesignSize(engine::Director::getInstance()->getWinSize());
    engine::drawRunningScene(renderer);
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
        round.game.drawFrame();
    }
    state.counters["draw_calls"] = renderer.getDrawCalls();
}
BENCHMARK(BM_WindowRoundFrame)
    ->Args({480, 800})
    ->Args({1080, 1920})
    ->Args({1920, 1080})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond);

// A pinch: every frame shows the board at another zoom between 1 and 2.17, so the software
// renderer makes its scaled copy of the board's picture anew each frame.
void BM_PinchFrame(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    round.board->tapCell(30, 39);
    int frame = 0;
    for (auto _ : state) {
        round.board->setScale(1.f + 0.013f * static_cast<float>(frame++ % 90));
        engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
        round.game.drawFrame();
    }
}
BENCHMARK(BM_PinchFrame)->Unit(benchmark::kMillisecond);

void BM_FloodWholeBoardWithSprites(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (MineCell& cell : round.board->cells()) cell.state = CellState::Closed;
        round.game.driver().step();
        state.ResumeTiming();
        // No mines are laid, so one dig opens every cell.
        round.board->rules().openCell(30, 39);
        engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
        benchmark::DoNotOptimize(round.board->getView().spriteOf(*round.board->getCell(59, 77)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(round.board->cells().size()));
}
BENCHMARK(BM_FloodWholeBoardWithSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
