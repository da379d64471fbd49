// The main menu: its first frame (building the menu scene, entering it, drawing and rasterising
// it at 480 x 800 in software), and a later frame in which its two looping pictures turn to their
// next picture (the menu's only motion, every 0.5 s), with the draw calls counted.
#include <benchmark/benchmark.h>

#include "bench/support/headless_game.h"
#include "engine/director.h"
#include "game/shell/MainLayer.h"

namespace {

void BM_MainMenuFirstFrame(benchmark::State& state) {
    HeadlessGame menu;
    if (!menu.ready()) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    // The pictures the menu loads from files are cached after the first build, as they are when
    // the game returns to the menu; the day's attendance popup opens on the first build only, so
    // the menu is measured alone.
    for (auto _ : state) {
        menu.driver().runScene(MainLayer::createScene());
        menu.drawFrame();
    }
    state.counters["draw_calls"] = menu.renderer().getDrawCalls();
}
BENCHMARK(BM_MainMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MainMenuAnimationFrame(benchmark::State& state) {
    HeadlessGame menu;
    if (!menu.ready()) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    menu.driver().runScene(MainLayer::createScene());
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame(MainLayer::kLoopFrameSeconds);
        menu.drawFrame();
    }
    state.counters["draw_calls"] = menu.renderer().getDrawCalls();
}
BENCHMARK(BM_MainMenuAnimationFrame)->Unit(benchmark::kMillisecond);

}  // namespace
