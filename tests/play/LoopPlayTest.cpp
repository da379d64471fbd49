// The whole loop a player goes through: the main menu, the stage list, a stage won, its result,
// the next stage, and back to the menu through the pause menu's question, with the progress read
// back from the save files afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameOverPopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MenuHandOver.h"
#include "game/shell/PopupType.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/StringUtil.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::kPauseButton;
using playtest::PlayTest;

constexpr engine::Vec2 kMenuStageButton{135.f, 415.f};
constexpr engine::Vec2 kPauseMenuButton{240.f, 405.f};
constexpr engine::Vec2 kYes{320.f, 80.f};
constexpr int kCleared = 6;

bool isMainMenu() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && !running->getChildren().empty() &&
           dynamic_cast<MainLayer*>(running->getChildren().front());
}

TEST_F(PlayTest, MenuStageWinResultNextAndBackToTheMenuKeepsTheProgressOnDisk) {
    StringUtil::Instance()->loadTxt("en");
    seedFreshProfile(kCleared);
    const int hints = PlayerInfo::getInstance()->getHintItem();
    driver->runScene(MainLayer::createScene());
    driver->tap(kMenuStageButton);
    auto* list = dynamic_cast<StageScene*>(driver->findByName("stageList"));
    ASSERT_NE(list, nullptr);
    const StageScene::Item* next = list->findStage(kCleared + 1);
    ASSERT_NE(next, nullptr);
    tapNode(*next->box);
    driver->step();
    ASSERT_TRUE(inRound());
    ASSERT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kCleared + 1);

    waitForPlay();
    const solver::Layout layout =
        stageLayout(kCleared + 1, {board().getColumns(), board().getRows()});
    tapCell(solver::blankRegions(layout).front().front());
    ASSERT_FALSE(playByLogic().stuck);
    link.clear();
    nextFromResult();
    ASSERT_TRUE(inRound());
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kCleared + 2);
    EXPECT_EQ(std::ranges::count(link.numbers(), host_out::kCloudSave), 1);

    waitForPlay();
    driver->tap(kPauseButton);
    driver->tap(kPauseMenuButton);
    ASSERT_NE(driver->findByTag(kPopupQuitGame), nullptr);
    driver->tap(kYes);
    driver->stepSeconds(MenuHandOver::kDelay + 0.05f);
    EXPECT_TRUE(isMainMenu());

    // What a later start reads: the stage cleared, nothing else changed.
    DataSaveManager files(dir.string() + "/");
    files.load();
    EXPECT_EQ(files.getInt(PlayerInfo::KEY_CLEAR_LEVEL, 0), kCleared + 1);
    EXPECT_EQ(files.getInt(PlayerInfo::KEY_HINT_ITEM, 0), hints);
    EXPECT_FLOAT_EQ(files.getFloat(PlayerInfo::KEY_TIME_ATTACK_C, 0.f), -1.f);
}

}  // namespace
