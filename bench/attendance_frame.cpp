// The attendance popup over the main menu: one frame step (the glow turns) and its drawing at
// 480 x 800 in software, drawn whole with the glow and without it (what the glow's own quad
// costs), and drawn as the window's loop draws it, only where it changed.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/frame_loop.h"
#include "engine/headless.h"
#include "engine/partial_redraw.h"
#include "engine/recording_audio.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/hud/AttendancePopup.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"

namespace {

constexpr int kPopupZOrder = 100;
constexpr float kTick = 1.f / 60.f;

struct TemporaryFolder {
    TemporaryFolder() : made(mkdtemp(path) != nullptr) {}
    ~TemporaryFolder() {
        std::error_code ignored;
        if (made) std::filesystem::remove_all(path, ignored);
    }
    char path[32] = "/tmp/bench-attendance-XXXXXX";
    bool made;
};

AttendancePopup* findPopup(engine::Node& node) {
    if (auto* popup = dynamic_cast<AttendancePopup*>(&node)) return popup;
    for (engine::Node* child : node.getChildren()) {
        if (AttendancePopup* found = findPopup(*child)) return found;
    }
    return nullptr;
}

void BM_AttendanceFrame(benchmark::State& state) {
    const bool glow = state.range(0) != 0, partial = state.range(1) != 0;
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    // The popup grants its reward and saves it: into a folder of its own, not the player's.
    TemporaryFolder data;
    if (!data.made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::FileUtils::getInstance()->setWritablePath(data.path);
    engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
    std::unique_ptr<engine::HeadlessDriver> driver = engine::HeadlessDriver::create();
    if (!driver) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist")) {
        state.SkipWithError("no atlas");
        return;
    }
    driver->runScene(MainLayer::createScene());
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
    engine::Renderer& renderer = driver->getRenderer();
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
    driver.reset();
    engine::Audio::getInstance()->setBackend(nullptr);
}
BENCHMARK(BM_AttendanceFrame)
    ->ArgNames({"glow", "partial"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
