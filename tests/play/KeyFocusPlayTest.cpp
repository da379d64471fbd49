// Menus and lists played from the keyboard: the focus ring shows only once a key moves it, the
// arrow keys and Tab move it, Enter and Space press what it is on, through the main menu, the
// time-attack classes, the stage list and a dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameOverPopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/progress/TimeModeScene.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/KeyFocus.h"
#include "game/shell/MainLayer.h"
#include "game/shell/Popup.h"
#include "game/shell/SceneFlow.h"
#include "tests/play/ShellPlayTest.h"

namespace {

using engine::KeyCode;
using ::testing::ElementsAre;

class KeyFocusPlayTest : public playtest::ShellPlayTest {
  protected:
    template <typename T>
    static T* shownLayer() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(running->getChildren().front());
    }
    void press(KeyCode key) {
        driver->pressKey(key);
        driver->step();
    }
    // The ring the layer's focus draws, when it shows.
    static const engine::Node* ringOf(const engine::Node& layer) {
        for (const engine::Node* child : layer.getChildren()) {
            if (child->getLocalZOrder() == KeyFocus::kRingZOrder && child->isVisible()) {
                return child;
            }
        }
        return nullptr;
    }
};

TEST_F(KeyFocusPlayTest, TheMenuAndTheClassesArePlayedFromTheKeyboard) {
    MainLayer& menu = showMenu();
    // Enter and Space do nothing before a key has shown the focus; nor is a ring drawn.
    press(KeyCode::Enter);
    press(KeyCode::Space);
    EXPECT_EQ(shownLayer<MainLayer>(), &menu);
    EXPECT_EQ(ringOf(menu), nullptr);

    struct Step {
        KeyCode key;
        int focused;
    };
    const Step steps[] = {
        {KeyCode::Down, MainLayer::kTagStagePlay},  // the first key shows where it starts
        {KeyCode::Right, MainLayer::kTagTimeAttack},
        {KeyCode::Down, MainLayer::kTagLeaderboards},  // straight below before the one aside
        {KeyCode::Left, MainLayer::kTagAchievements},
        {KeyCode::Up, MainLayer::kTagStagePlay},
        {KeyCode::Up, MainLayer::kTagBack},
        {KeyCode::Right, MainLayer::kTagOptions},
        {KeyCode::Right, MainLayer::kTagOptions},  // nothing further that way
        {KeyCode::Tab, MainLayer::kTagStagePlay},
        {KeyCode::BackTab, MainLayer::kTagOptions},
        {KeyCode::BackTab, MainLayer::kTagBack},
        {KeyCode::BackTab, MainLayer::kTagPlayServices},  // round to the last
        {KeyCode::Tab, MainLayer::kTagBack},
        {KeyCode::Down, MainLayer::kTagStagePlay},
        {KeyCode::Right, MainLayer::kTagTimeAttack},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.key));
        press(step.key);
        EXPECT_EQ(menu.keyFocus().focusedTag(), step.focused);
        const engine::Node* ring = ringOf(menu);
        ASSERT_NE(ring, nullptr);
        // The ring surrounds the button.
        const engine::Node* button = menu.keyFocus().focused();
        const engine::Vec2 centre = button->getParent()->convertToWorldSpace(button->getPosition());
        EXPECT_NEAR(ring->getPositionX(), menu.convertToNodeSpace(centre).x, 1.f);
        EXPECT_NEAR(ring->getPositionY(), menu.convertToNodeSpace(centre).y, 1.f);
        EXPECT_GT(ring->getContentSize().width, button->getContentSize().width);
    }

    press(KeyCode::Enter);
    driver->stepSeconds(0.5f);
    TimeModeScene* classes = shownLayer<TimeModeScene>();
    ASSERT_NE(classes, nullptr);
    // From the back button, Down reaches class c; Space starts it.
    press(KeyCode::Tab);
    press(KeyCode::Down);
    press(KeyCode::Space);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kTimeAttackMode);
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 10);
}

TEST_F(KeyFocusPlayTest, TheFocusedAnswerOfADialogIsTheOneEnterGives) {
    auto scene = std::make_unique<engine::Scene>();
    engine::Scene* shown = scene.get();
    driver->runScene(std::move(scene));
    GameManager::getInstance()->setReadyForStart(true);
    popup::open(*shown, ChoicePopup::create(kPopupInvitedFriend), kPopupInvitedFriend);
    driver->step();
    link.clear();
    press(KeyCode::Tab);  // shows the focus on yes
    press(KeyCode::Tab);  // on to no
    press(KeyCode::Enter);
    EXPECT_EQ(dialog(kPopupInvitedFriend), nullptr);
    EXPECT_THAT(link.numbers(), ElementsAre(44, 41, 44)) << "declined, not accepted";
}

TEST_F(KeyFocusPlayTest, TheStageListFollowsTheArrowKeysAndStartsOnlyOpenStages) {
    seedFreshProfile(10);
    SceneFlow::goToStageList();
    driver->stepSeconds(0.5f);
    auto* list = dynamic_cast<StageScene*>(driver->findByName("stageList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getFocusedStage(), 0);

    press(KeyCode::Up);
    EXPECT_EQ(list->getFocusedStage(), 11) << "the first stage not yet cleared";
    // Left and right stay in the row of stages 9 to 12, up and down change rows.
    const float x11 = list->findStage(11)->box->getPositionX();
    press(KeyCode::Right);
    const int beside = list->getFocusedStage();
    EXPECT_TRUE(beside == 10 || beside == 12) << beside;
    EXPECT_GT(list->findStage(beside)->box->getPositionX(), x11);
    press(KeyCode::Up);
    EXPECT_GE(list->getFocusedStage(), 13);
    EXPECT_LE(list->getFocusedStage(), 16);
    // A locked stage does not start.
    press(KeyCode::Enter);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(driver->findByName("stageList"), list);

    // Far up the list, the focus stays in view: the list scrolls with it.
    for (int i = 0; i < 12; ++i) press(KeyCode::Up);
    const StageScene::Item* far = list->findStage(list->getFocusedStage());
    ASSERT_NE(far, nullptr);
    EXPECT_GE(list->getFocusedStage(), 61);
    EXPECT_TRUE(StageScene::kListArea.containsPoint(far->box->getPosition()));
    for (int i = 0; i < 13; ++i) press(KeyCode::Down);
    EXPECT_LE(list->getFocusedStage(), 12);
    while (list->getFocusedStage() != 11) {
        press(list->getFocusedStage() > 11 ? KeyCode::BackTab : KeyCode::Tab);
    }
    press(KeyCode::Space);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), 11);
    EXPECT_EQ(GameManager::getInstance()->getGameMode(), GameManager::kStageMode);
}

// The result popup: Tab goes through the shown panel's buttons only; Enter on NEXT starts the
// next stage.
TEST_F(KeyFocusPlayTest, TheResultPopupsButtonsAreReachedAndPressedFromTheKeyboard) {
    constexpr int kStage = 4;
    startStage(kStage);
    waitForPlay();
    const solver::Layout layout = stageLayout(kStage, {board().getColumns(), board().getRows()});
    tapCell(solver::blankRegions(layout).front().front());
    ASSERT_FALSE(playByLogic().stuck);
    driver->stepSeconds(GameScene::kResultDelay + GameOverPopup::kBannerTime + 0.1f);
    GameOverPopup* popup = result();
    ASSERT_NE(popup, nullptr);
    std::vector<engine::Node*> reached;
    const auto focused = [this]() -> engine::Node* {
        GameOverPopup* shown = result();
        return shown ? shown->getButton(shown->keyFocus().focusedTag()) : nullptr;
    };
    // Tab round the buttons until the first comes again.
    press(KeyCode::Tab);
    for (int i = 0; i < 8 && (reached.empty() || focused() != reached.front()); ++i) {
        reached.push_back(focused());
        press(KeyCode::Tab);
    }
    // The stage-clear panel's three buttons (menu, retry, next), each once, all of them shown.
    ASSERT_EQ(reached.size(), 3u);
    for (engine::Node* button : reached) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->getParent()->isVisible());
    }
    EXPECT_NE(std::ranges::find(reached, popup->getButton(GameOverPopup::kButtonNext)),
              reached.end());
    while (popup->keyFocus().focusedTag() != GameOverPopup::kButtonNext) press(KeyCode::Tab);
    press(KeyCode::Enter);
    driver->step();
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kStage + 1);
}

}  // namespace
