// Play from a cold start: the splash, the tips on a first start, the start button, and the round
// that quick play opens, up to the first cells dug.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/IntroScene.h"
#include "game/storage/HelpScene.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::PlayTest;

constexpr int kHostSplashDone = 73;
constexpr int kHostScreenShown = 41;
constexpr int kHostScreenName = 65;
constexpr int kStartBanner = 107;
constexpr int kTutorial = 110;
constexpr engine::Vec2 kTutorialClose{440.f, 550.f};

template <class T>
T* shownLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

TEST_F(PlayTest, AFirstStartLeadsThroughTheSplashAndTheTipsIntoTheNextStage) {
    struct Case {
        int cleared;
        int opener;  // the popup that opens play: the tutorial on stages 1 to 3
    };
    const Case cases[] = {{0, kTutorial}, {3, kStartBanner}, {57, kStartBanner}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cleared " + std::to_string(c.cleared));
        seedFreshProfile(c.cleared);
        link.clear();
        AppDelegate app;
        driver->runScene(app.applicationDidFinishLaunching());
        ASSERT_NE(shownLayer<IntroScene>(), nullptr);
        // The first start made the player's identifier.
        EXPECT_EQ(std::string(PlayerInfo::getInstance()->getUUID()).size(), 12u);

        driver->stepSeconds(1.9f);
        EXPECT_NE(shownLayer<IntroScene>(), nullptr);
        driver->stepSeconds(0.2f);
        ASSERT_NE(shownLayer<HelpScene>(), nullptr);
        EXPECT_EQ(PlayerInfo::getInstance()->getTipScreenCount(), 1);
        EXPECT_EQ(std::ranges::count(link.numbers(), kHostSplashDone), 1);
        shot("start_tips_" + std::to_string(c.cleared));

        link.clear();
        const engine::Node* start = driver->findByName("startButton");
        ASSERT_NE(start, nullptr);
        tapNode(*start);
        ASSERT_TRUE(inRound());
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.cleared + 1);
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), 0);
        EXPECT_NE(driver->findByTag(c.opener), nullptr);
        ASSERT_FALSE(link.messages().empty());
        EXPECT_EQ(link.messages().front().msg, kHostScreenName);
        EXPECT_EQ(link.messages().front().texts, std::vector<std::string>{"SCREEN_SINGLE"});
        EXPECT_EQ(std::ranges::count(link.numbers(), kHostScreenShown), 1);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:00");

        // While the opener is up the board hears no touch.
        const solver::Size size{board().getColumns(), board().getRows()};
        const solver::Layout layout = stageLayout(c.cleared + 1, size);
        const auto regions = solver::blankRegions(layout);
        ASSERT_FALSE(regions.empty());
        tapCell(regions.front().front());
        EXPECT_EQ(playtest::count(visibleBoard(), solver::kClosed), size.cells());

        // The banner leaves by itself; the tutorial is closed by its close button.
        waitForPlay();
        if (c.opener == kTutorial) {
            EXPECT_FALSE(hud().isClockRunning());
            driver->tap(kTutorialClose);
        }
        EXPECT_EQ(driver->findByTag(c.opener), nullptr);
        EXPECT_TRUE(hud().isClockRunning());

        tapCell(regions.front().front());
        const solver::View seen = visibleBoard();
        EXPECT_EQ(size.cells() - playtest::count(seen, solver::kClosed),
                  static_cast<int>(solver::floodOpen(layout, regions.front().front()).size()));
        EXPECT_EQ(seen.mineCount, layout.mineCount());
        driver->stepSeconds(1.f);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:01");
        shot("start_play_" + std::to_string(c.cleared));
    }
}

}  // namespace
