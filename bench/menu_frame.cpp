// The main menu: its first frame (building the menu scene, entering it, drawing and rasterising
// it at 480 x 800 in software), and a later frame in which its two looping pictures turn to their
// next picture (the menu's only motion, every 0.5 s), with the draw calls counted.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/frame_loop.h"
#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "engine/sprite_frame.h"
#include "game/shell/MainLayer.h"

namespace {

struct Menu {
    Menu() {
        engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
        engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
        driver = engine::HeadlessDriver::create();
        if (driver &&
            !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist"))
            driver.reset();
    }
    ~Menu() {
        driver.reset();
        engine::Audio::getInstance()->setBackend(nullptr);
    }
    void drawFrame() {
        engine::Renderer& renderer = driver->getRenderer();
        engine::drawRunningScene(renderer);
        renderer.present();
    }
    std::unique_ptr<engine::HeadlessDriver> driver;
};

void BM_MainMenuFirstFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.driver) {
        state.SkipWithError("no offscreen renderer or atlas");
        return;
    }
    // The pictures the menu loads from files are cached after the first build, as they are when
    // the game returns to the menu; the day's attendance popup opens on the first build only, so
    // the menu is measured alone.
    for (auto _ : state) {
        menu.driver->runScene(MainLayer::createScene());
        menu.drawFrame();
    }
    state.counters["draw_calls"] = menu.driver->getRenderer().getDrawCalls();
}
BENCHMARK(BM_MainMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_MainMenuAnimationFrame(benchmark::State& state) {
    Menu menu;
    if (!menu.driver) {
        state.SkipWithError("no offscreen renderer or atlas");
        return;
    }
    menu.driver->runScene(MainLayer::createScene());
    for (auto _ : state) {
        engine::Director::getInstance()->stepFrame(MainLayer::kLoopFrameSeconds);
        menu.drawFrame();
    }
    state.counters["draw_calls"] = menu.driver->getRenderer().getDrawCalls();
}
BENCHMARK(BM_MainMenuAnimationFrame)->Unit(benchmark::kMillisecond);

}  // namespace
