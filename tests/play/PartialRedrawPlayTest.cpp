// A frame redrawn only where it changed shows what the whole frame shows, pixel for pixel: on
// the animated tips screen, and in a round through clock ticks, a dig, a zoom, a pan and the
// pause popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/frame_loop.h"
#include "engine/partial_redraw.h"
#include "engine/platform.h"
#include "game/board/GameScene.h"
#include "game/shell/AppDelegate.h"
#include "tests/play/PlayTest.h"

namespace playtest {
namespace {

class PartialRedrawPlayTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        auto partial = engine::Platform::get()->createOffscreenTarget({480, 800});
        auto whole = engine::Platform::get()->createOffscreenTarget({480, 800});
        ASSERT_TRUE(partial) << partial.error();
        ASSERT_TRUE(whole) << whole.error();
        partial_ = std::move(partial).value();
        whole_ = std::move(whole).value();
    }

    // Steps the game frame by frame, drawing each frame both ways.
    void play(float seconds, const std::string& where) {
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames && !HasFatalFailure(); ++f) {
            driver->step();
            compare(where + ", frame " + std::to_string(f));
        }
    }
    void compare(const std::string& where) {
        const auto areas = redraw_.draw(partial_->getRenderer(), {0, 0, 0, 255}, false);
        engine::drawRunningScene(whole_->getRenderer());
        if (areas) ++partialFrames;
        const engine::Texture::Pixels a = partial_->readPixels(), b = whole_->readPixels();
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            differing +=
                std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i) ? 0 : 1;
        }
        ASSERT_EQ(differing, 0u) << where;
    }

    int partialFrames = 0;

  private:
    std::unique_ptr<engine::OffscreenTarget> partial_;
    std::unique_ptr<engine::OffscreenTarget> whole_;
    engine::PartialRedraw redraw_;
};

TEST_F(PartialRedrawPlayTest, TheAnimatedTipsScreen) {
    seedFreshProfile(0);
    AppDelegate app;
    driver->runScene(app.applicationDidFinishLaunching());
    play(2.2f, "splash");
    const int before = partialFrames;
    play(3.f, "tips");
    // The pointer and the start button move: most frames redraw only them.
    EXPECT_GT(partialFrames - before, 150);
}

TEST_F(PartialRedrawPlayTest, ARoundOfTheLargestBoard) {
    seedFreshProfile(0);
    startTimeAttack("master");
    play(GameScene::kStartBannerTime + 0.2f, "start banner");
    const int before = partialFrames;
    play(2.1f, "clock");
    EXPECT_GT(partialFrames - before, 120);
    tapCell(30, 39);
    play(0.2f, "dig");
    driver->pinch(kBoardCentre, 60, 400);
    play(0.5f, "zoomed");
    driver->drag({240, 300}, {200, 420});
    play(0.5f, "panned");
    driver->pressBack();
    play(0.5f, "paused");
}

}  // namespace
}  // namespace playtest
