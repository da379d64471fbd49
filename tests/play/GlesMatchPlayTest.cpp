// The phone's renderer (GL ES 2, here Mesa's software GL in a window) draws the game's screens
// like the software renderer does, within a small tolerance for filtering and edges. Needs a
// display; skipped without one unless MINEGRID_REQUIRE_GL is set (CI sets it).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_loop.h"
#include "engine/partial_redraw.h"
#include "engine/sdl/window.h"
#include "game/board/GameScene.h"
#include "game/shell/AppDelegate.h"
#include "tests/play/PlayTest.h"

namespace playtest {
namespace {

// How far the two may differ: the share of pixels off by more than kNear in any channel, and
// the mean difference per channel. Cells shrunk from the atlas (a board zoomed in past its
// picture) are filtered differently by GL and by the software renderer along their edges, so
// that screen may have more pixels apart.
constexpr int kNear = 24;
constexpr double kMaxFarShare = 0.01;
constexpr double kMaxFarShareShrunkCells = 0.06;
constexpr double kMaxMeanDifference = 3.0;

struct Difference {
    double farShare = 0;
    double mean = 0;
};

class GlesMatchPlayTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        const bool required = std::getenv("MINEGRID_REQUIRE_GL") != nullptr;
        if (!std::getenv("DISPLAY")) {
            if (required) FAIL() << "MINEGRID_REQUIRE_GL is set but there is no DISPLAY";
            GTEST_SKIP() << "no display";
        }
        setenv("MINEGRID_RENDERER", "gl", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        engine::AppOptions options;
        options.audio = false;
        options.windowWidth = 480;
        options.windowHeight = 800;
        auto made = engine::SdlWindow::create(options);
        const std::string error = made.error();
        window_ = std::move(made);
        SDL_RendererInfo info{};
        if (window_) SDL_GetRendererInfo(window_->getRenderer().getNative(), &info);
        if (!window_ || std::string(info.name) != "opengles2") {
            if (required) FAIL() << "no GL ES 2 renderer: " << error;
            GTEST_SKIP() << "no GL ES 2 renderer: " << error;
        }
        window_->getRenderer().updateOutputSize();
    }
    void TearDown() override {
        window_.reset();
        unsetenv("MINEGRID_RENDERER");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
        PlayTest::TearDown();
    }

    engine::SdlRenderer& gl() { return window_->getRenderer(); }
    // What GL has drawn of the frame so far, RGBA rows from the top.
    std::vector<uint8_t> readFrame() {
        std::vector<uint8_t> shown(480 * 800 * 4);
        SDL_RenderReadPixels(gl().getNative(), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(),
                             480 * 4);
        return shown;
    }

    // The running screen drawn both ways.
    Difference compare(const std::string& name) {
        driver->drawFrame();
        engine::drawRunningScene(gl());
        const std::vector<uint8_t> shown = readFrame();
        gl().present();
        size_t far = 0;
        double total = 0;
        for (int row = 0; row < 800; ++row) {
            for (int x = 0; x < 480; ++x) {
                const engine::Color4B soft = driver->readPixel(x, 799 - row);
                const uint8_t* g = &shown[(static_cast<size_t>(row) * 480 + x) * 4];
                const int d[3] = {std::abs(soft.r - g[0]), std::abs(soft.g - g[1]),
                                  std::abs(soft.b - g[2])};
                total += d[0] + d[1] + d[2];
                if (std::max({d[0], d[1], d[2]}) > kNear) ++far;
            }
        }
        shot(name);
        const double pixels = 480.0 * 800.0;
        Difference result{static_cast<double>(far) / pixels, total / (pixels * 3)};
        RecordProperty(name + "_far_share", std::to_string(result.farShare));
        RecordProperty(name + "_mean", std::to_string(result.mean));
        return result;
    }
    void expectClose(const std::string& name, double maxFarShare = kMaxFarShare) {
        const Difference d = compare(name);
        EXPECT_LE(d.farShare, maxFarShare) << name;
        EXPECT_LE(d.mean, kMaxMeanDifference) << name;
        std::printf("%s: %.4f of pixels far, mean difference %.2f\n", name.c_str(), d.farShare,
                    d.mean);
    }

  private:
    std::unique_ptr<engine::SdlWindow> window_;
};

TEST_F(GlesMatchPlayTest, ScriptedScreensMatchTheSoftwareRenderer) {
    seedFreshProfile(0);
    AppDelegate app;
    driver->runScene(app.applicationDidFinishLaunching());
    driver->stepSeconds(0.5f);
    expectClose("splash");
    driver->stepSeconds(2.f);
    expectClose("tips");

    startTimeAttack("master");
    driver->stepSeconds(GameScene::kStartBannerTime + 0.2f);
    tapCell(30, 39);
    driver->step();
    expectClose("board_13_rest");
    driver->pinch(kBoardCentre, 60, 1500, 40);
    driver->step();
    expectClose("board_13_zoomed", kMaxFarShareShrunkCells);
    driver->pressBack();
    driver->stepSeconds(0.5f);
    expectClose("paused");
}

// GL keeps the frame in a texture, so a frame that changes little redraws only its changed
// parts; what it shows then is what a frame drawn whole shows.
TEST_F(GlesMatchPlayTest, AFrameRedrawnInPartsMatchesOneDrawnWhole) {
    ASSERT_TRUE(gl().keepsFrame());
    seedFreshProfile(0);
    AppDelegate app;
    driver->runScene(app.applicationDidFinishLaunching());
    startTimeAttack("master");
    driver->stepSeconds(GameScene::kStartBannerTime + 0.2f);
    tapCell(30, 39);
    driver->step();
    engine::PartialRedraw redraw;
    const engine::Color4B black{0, 0, 0, 255};
    static_cast<void>(redraw.draw(gl(), black, true));
    gl().present();
    // The round's clock moves on.
    driver->stepSeconds(1.f);
    const auto areas = redraw.draw(gl(), black, false);
    ASSERT_TRUE(areas.has_value()) << "drawn whole";
    float area = 0;
    for (const engine::Rect& r : *areas) area += r.size.width * r.size.height;
    EXPECT_GT(area, 0.f);
    EXPECT_LT(area, 0.05f * 480 * 800) << "the clock";
    const std::vector<uint8_t> parts = readFrame();
    gl().present();
    engine::drawRunningScene(gl());
    const std::vector<uint8_t> whole = readFrame();
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        if (!std::equal(&whole[i], &whole[i] + 3, &parts[i])) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "pixels left from the frame before";
}

}  // namespace
}  // namespace playtest
