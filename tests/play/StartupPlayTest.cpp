// Play from a cold start: the splash, the tips on a first start, the start button, the main menu,
// the stage list and the round it opens, up to the first cells dug.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/label.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/storage/HelpScene.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::kPauseButton;
using playtest::kPausePopup;
using playtest::kStartBanner;
using playtest::PlayTest;

// One long walk is taken from the application's own first scene to the first opened cells,
// repeated for profiles that differ in stages cleared and tips seen. Each screen is recognised by
// the type of the running scene's first child, and the next one is reached by a tap or the back
// key. The number of cleared stages fixes the stage that opens, and with it whether the tutorial
// or the start banner comes first. The profile must be seeded before the application starts.
constexpr int kTutorial = 110;
// These buttons are tapped by position and not looked up by name, so a button moved in the game
// has to be moved here too.
constexpr engine::Vec2 kTutorialClose{440.f, 550.f};
constexpr engine::Vec2 kStagePlayButton{135.f, 415.f};

template <class T>
T* shownLayer() {
    // No scene, an empty scene and a first child of another type all give nullptr, so one null
    // check answers whether a given screen is up.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

TEST_F(PlayTest, AStartLeadsThroughTheSplashTheTipsTheMenuAndTheListIntoTheNextStage) {
    enum class Leave { StartButton, BackKey, NoTips };
    struct Case {
        const char* name;
        int cleared;
        int tipsSeen;
        Leave leave;
        int opener;  // the popup that opens play: the tutorial on stages 1 to 3
    };
    // The next stage is the cleared count plus one: 0 leads to stage 1 and its tutorial, 3 leads
    // to stage 4 and the banner. Tips still show with 4 seen and stop at 5, so the last two cases
    // stand on either side of that limit.
    const Case cases[] = {
        {"first start", 0, 0, Leave::StartButton, kTutorial},
        {"first start, stages cleared", 3, 0, Leave::StartButton, kStartBanner},
        {"fifth start, back key", 57, 4, Leave::BackKey, kStartBanner},
        {"sixth start", 12, 5, Leave::NoTips, kStartBanner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedFreshProfile(c.cleared, c.tipsSeen);
        link.clear();
        AppDelegate app;
        driver->runScene(app.applicationDidFinishLaunching());
        ASSERT_NE(shownLayer<IntroScene>(), nullptr);
        // A start without an identifier makes one.
        EXPECT_EQ(std::string(PlayerInfo::getInstance()->getUUID()).size(), 12u);

        // At 1.9 s the splash must still be up, and 0.2 s later it must have reported its end,
        // which places the change between 1.9 and 2.1 s.
        driver->stepSeconds(1.9f);
        EXPECT_NE(shownLayer<IntroScene>(), nullptr);
        driver->stepSeconds(0.2f);
        EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kSplashDone), 1);
        if (c.leave == Leave::NoTips) {
            // A skipped tips screen leaves the counter alone, while a shown one adds one, as from
            // 4 to 5 in the back key case.
            EXPECT_EQ(PlayerInfo::getInstance()->getTipScreenCount(), c.tipsSeen);
        } else {
            ASSERT_NE(shownLayer<HelpScene>(), nullptr);
            EXPECT_EQ(PlayerInfo::getInstance()->getTipScreenCount(), c.tipsSeen + 1);
            shot("start_tips_" + std::to_string(c.cleared));
            // The more button asks the host for the other games and stays on the tips.
            link.clear();
            const engine::Node* more = driver->findByName("moreButton");
            ASSERT_NE(more, nullptr);
            tapNode(*more);
            // The whole message list is compared, so the tap may send this request and nothing
            // beside it.
            EXPECT_EQ(link.numbers(), std::vector<int>{host_out::kMoreGames});
            ASSERT_NE(shownLayer<HelpScene>(), nullptr);

            link.clear();
            if (c.leave == Leave::BackKey) {
                driver->pressBack();
            } else {
                const engine::Node* start = driver->findByName("startButton");
                ASSERT_NE(start, nullptr);
                tapNode(*start);
            }
        }
        driver->step();
        ASSERT_NE(shownLayer<MainLayer>(), nullptr);
        driver->tap(kStagePlayButton);
        // The stage list opens at the next stage; its box starts it.
        auto* list = dynamic_cast<StageScene*>(driver->findByName("stageList"));
        ASSERT_NE(list, nullptr);
        // The list must already hold the item for the next stage, since its box is the node that
        // gets tapped.
        const StageScene::Item* next = list->findStage(c.cleared + 1);
        ASSERT_NE(next, nullptr);
        tapNode(*next->box);
        driver->step();
        ASSERT_TRUE(inRound());
        EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), c.cleared + 1);
        EXPECT_EQ(GameManager::getInstance()->getGameMode(), 0);
        EXPECT_NE(driver->findByTag(c.opener), nullptr);
        const auto named = std::ranges::find(link.messages(), host_out::kScreenName,
                                             &RecordingHostLink::Message::msg);
        ASSERT_NE(named, link.messages().end());
        EXPECT_EQ(named->texts, std::vector<std::string>{"SCREEN_SINGLE"});
        // Counting starts at the screen name message, so this checks the order as well: the name
        // goes out first, and one screen message follows it.
        EXPECT_EQ(std::ranges::count(named, link.messages().end(), host_out::kScreenShown,
                                     &RecordingHostLink::Message::msg),
                  1);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:00");

        // While the opener is up the pause menu stays shut and the board hears no touch.
        driver->tap(kPauseButton);
        // The pause menu is tried both ways, by its button and by the back key, before it is
        // checked to be absent.
        driver->pressBack();
        EXPECT_EQ(driver->findByTag(kPausePopup), nullptr);
        const solver::Size size{board().getColumns(), board().getRows()};
        const solver::Layout layout = stageLayout(c.cleared + 1, size);
        const auto regions = solver::blankRegions(layout);
        ASSERT_FALSE(regions.empty());
        tapCell(regions.front().front());
        EXPECT_EQ(playtest::count(visibleBoard(), solver::kClosed), size.cells());

        // The banner leaves by itself; the tutorial is closed by its close button.
        waitForPlay();
        // The tutorial does not leave by itself, so the clock is still stopped after the wait and
        // starts once the close button is tapped.
        if (c.opener == kTutorial) {
            EXPECT_FALSE(hud().isClockRunning());
            driver->tap(kTutorialClose);
        }
        EXPECT_EQ(driver->findByTag(c.opener), nullptr);
        EXPECT_TRUE(hud().isClockRunning());

        // This is the same cell that was tapped in vain under the opener, so the difference comes
        // from the opener having gone.
        tapCell(regions.front().front());
        const solver::View seen = visibleBoard();
        // The opened cells are the total less those still closed, and they must number as many as
        // the flood from that cell covers in the layout.
        EXPECT_EQ(size.cells() - playtest::count(seen, solver::kClosed),
                  static_cast<int>(solver::floodOpen(layout, regions.front().front()).size()));
        EXPECT_EQ(seen.mineCount, layout.mineCount());
        driver->stepSeconds(1.f);
        EXPECT_EQ(hud().getTimerLabel()->getString(), "00:01");
        shot("start_play_" + std::to_string(c.cleared));
    }
}

}  // namespace
