// The stage list: the cost of one frame while it glides back and forth near stage 1 and near
// stage 1000, whole (the list's glide with its relabels, then the draw submission and software
// rasterising at 480 x 800) and the list's own part alone. The slots are recycled, so nothing
// but the number of digits differs between the two places.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/support/headless_game.h"
#include "engine/director.h"
#include "engine/frame_loop.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/storage/DataSaveManager.h"

namespace {

// A wheel turn of this many notches every this many frames swings the list by more than a row
// each way, so the glide crosses row boundaries and relabels the slots.
constexpr float kSwingNotches = 2.f;
constexpr int kSwingFrames = 12;

// The stage list of a player who cleared `clearLevel` stages, in a profile of its own.
struct StageList {
    explicit StageList(int clearLevel) {
        if (!game.ready()) return;
        DataSaveManager::Instance()->saveInt(PlayerInfo::KEY_CLEAR_LEVEL, clearLevel);
        DataSaveManager::Instance()->flush();
        PlayerInfo::getInstance()->load();
        game.driver().runScene(StageScene::scene());
        list = dynamic_cast<StageScene*>(game.driver().findByName("stageList"));
    }
    HeadlessGame game;
    StageScene* list = nullptr;
};

// One glide frame; drawn when `draw` is set.
void glide(benchmark::State& state, bool draw) {
    // Opening a row or so above the wanted stage leaves room to swing both ways.
    const int nearStage = static_cast<int>(state.range(0));
    StageList stages(nearStage == 1 ? 8 : 970);
    if (!stages.list) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    engine::Renderer& renderer = stages.game.renderer();
    int frame = 0;
    int relabels = 0;
    int lowest = stages.list->getScrollIndex();
    int highest = lowest;
    float direction = 1.f;
    for (auto _ : state) {
        if (frame++ % kSwingFrames == 0) {
            stages.list->scrollByWheel(direction * kSwingNotches);
            direction = -direction;
        }
        const int index = stages.list->getScrollIndex();
        engine::Director::getInstance()->stepFrame(engine::HeadlessDriver::kFrame);
        if (draw) {
            engine::drawRunningScene(renderer);
            renderer.present();
        }
        if (stages.list->getScrollIndex() != index) ++relabels;
        lowest = std::min(lowest, stages.list->getScrollIndex());
        highest = std::max(highest, stages.list->getScrollIndex());
    }
    if (draw) state.counters["draw_calls"] = renderer.getDrawCalls();
    state.counters["relabels_per_frame"] =
        benchmark::Counter(relabels, benchmark::Counter::kAvgIterations);
    state.counters["lowest_index"] = lowest;
    state.counters["highest_index"] = highest;
}

void BM_StageListGlideFrame(benchmark::State& state) {
    glide(state, true);
}
BENCHMARK(BM_StageListGlideFrame)
    ->Arg(1)
    ->Arg(1000)
    ->ArgName("near_stage")
    ->Unit(benchmark::kMicrosecond);

void BM_StageListGlideUpdate(benchmark::State& state) {
    glide(state, false);
}
BENCHMARK(BM_StageListGlideUpdate)
    ->Arg(1)
    ->Arg(1000)
    ->ArgName("near_stage")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
