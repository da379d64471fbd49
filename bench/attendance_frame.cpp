// The attendance popup over the main menu: one frame step (the glow turns) and its drawing at
// 480 x 800 in software, drawn whole with the glow and without it (what the glow's own quad
// costs), and drawn as the window's loop draws it, only where it changed.
#include <benchmark/benchmark.h>

#include "bench/support/headless_game.h"
#include "engine/director.h"
#include "engine/frame_loop.h"
#include "engine/partial_redraw.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/hud/AttendancePopup.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"

namespace {

constexpr int kPopupZOrder = 100;
constexpr float kTick = 1.f / 60.f;

AttendancePopup* findPopup(engine::Node& node) {
    if (auto* popup = dynamic_cast<AttendancePopup*>(&node)) return popup;
    for (engine::Node* child : node.getChildren()) {
        if (AttendancePopup* found = findPopup(*child)) return found;
    }
    return nullptr;
}

void BM_AttendanceFrame(benchmark::State& state) {
    const bool glow = state.range(0) != 0, partial = state.range(1) != 0;
    // The popup grants its reward and saves it, into the bench's own profile.
    HeadlessGame game;
    if (!game.ready()) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    game.driver().runScene(MainLayer::createScene());
    engine::Director* director = engine::Director::getInstance();
    director->stepFrame(kTick);
    engine::Scene* scene = director->getRunningScene();
    // The menu opens it on the first visit of a day only.
    AttendancePopup* popup = findPopup(*scene);
    if (!popup) popup = scene->addChild(AttendancePopup::create(), kPopupZOrder, kPopupAttendance);
    if (!popup->getGlow()) {
        state.SkipWithError("the attendance popup has no glow");
        return;
    }
    popup->getGlow()->setVisible(glow);
    engine::Renderer& renderer = game.renderer();
    engine::PartialRedraw redraw;
    redraw.draw(renderer, {0, 0, 0, 255}, true);
    for (auto _ : state) {
        director->stepFrame(kTick);
        if (partial) {
            redraw.draw(renderer, {0, 0, 0, 255}, false);
        } else {
            engine::drawRunningScene(renderer);
        }
        renderer.present();
    }
    state.counters["draw_calls"] = renderer.getDrawCalls();
}
BENCHMARK(BM_AttendanceFrame)
    ->ArgNames({"glow", "partial"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
