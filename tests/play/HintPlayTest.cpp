// Hints spent in a stage: on a mine, on a safe cell, on an opened cell, down to the last item,
// and the board cleared by logic with the hinted mines counted as found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/PopupType.h"
#include "game/storage/SoundManager.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::effect;
using playtest::kHintButton;
using playtest::PlayTest;

constexpr int kStage = 40;

TEST_F(PlayTest, HintsAreSpentOnCellsUntilNoneIsLeftAndTheBoardIsStillCleared) {
    startStage(kStage);
    waitForPlay();
    const solver::Size size{board().getColumns(), board().getRows()};
    const solver::Layout layout = stageLayout(kStage, size);
    const int start = solver::blankRegions(layout).front().front();
    tapCell(start);
    const auto closedCell = [&](bool mine) {
        const solver::View seen = visibleBoard();
        for (int k = 0; k < size.cells(); ++k) {
            if (seen.cells[static_cast<size_t>(k)] == solver::kClosed && layout.isMine(k) == mine) {
                return k;
            }
        }
        return -1;
    };
    takeEffects();

    struct Use {
        const char* name;
        bool onMine;
        bool openedCellFirst;  // an opened cell takes no hint; the hint stays armed
    };
    const Use uses[] = {
        {"mine", true, false},
        {"safe cell", false, false},
        {"another mine", true, false},
        {"mine after an opened cell", true, true},
        {"last item on a safe cell", false, false},
    };
    int items = PlayerInfo::getInstance()->getHintItem();
    ASSERT_EQ(items, static_cast<int>(std::size(uses)));
    int counter = layout.mineCount();
    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        driver->tap(kHintButton);
        EXPECT_EQ(takeEffects(),
                  (std::vector<int>{effect(SOUND_LIST::BUTTON), effect(SOUND_LIST::ITEM_USE)}));
        EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), --items);
        EXPECT_EQ(hud().getToolMode(), Tool::Hint);
        EXPECT_EQ(hud().getDigButtonOpacity(), GameUILayer::kButtonDimmed);
        if (use.openedCellFirst) {
            tapCell(start);
            EXPECT_EQ(hud().getToolMode(), Tool::Hint);
        }
        const int cell = closedCell(use.onMine);
        ASSERT_GE(cell, 0);
        tapCell(cell);
        const std::int8_t shown = visibleBoard().cells[static_cast<size_t>(cell)];
        if (use.onMine) {
            EXPECT_EQ(shown, solver::kKnownMine);
            --counter;
        } else {
            EXPECT_EQ(shown, layout.numbers()[static_cast<size_t>(cell)]);
        }
        EXPECT_EQ(hud().getMyMineLabel()->getString(), std::to_string(counter));
        EXPECT_EQ(hud().getToolMode(), Tool::Dig);
        EXPECT_EQ(hud().getDigButtonOpacity(), GameUILayer::kButtonOpaque);
        EXPECT_EQ(hud().getHintButtonOpacity(), GameUILayer::kButtonOpaque);
    }

    // With no item left the button shows the shop's face and a press arms nothing: it offers
    // more (the like offer first), which the back key declines.
    EXPECT_EQ(hud().getHintButton()->getSpriteFrameName(), "buy_item.png");
    EXPECT_EQ(hud().getHintCountLabel()->getOpacity(), 0);
    takeEffects();
    driver->tap(kHintButton);
    EXPECT_EQ(takeEffects(),
              (std::vector<int>{effect(SOUND_LIST::BUTTON), effect(SOUND_LIST::ITEM_USE)}));
    EXPECT_EQ(hud().getToolMode(), Tool::Dig);
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), 0);
    EXPECT_NE(hud().getChildByTag(kPopupSocialLike), nullptr);
    driver->pressBack();
    driver->step();
    EXPECT_EQ(hud().getChildByTag(kPopupSocialLike), nullptr);

    EXPECT_FALSE(playByLogic().stuck);
    EXPECT_TRUE(GameManager::getInstance()->isWin());
    shot("stage_hints_cleared");
}

// An armed hint is taken back unspent by its button again or by the back key; only then does the
// back key pause the round.
TEST_F(PlayTest, AnArmedHintIsTakenBackUnspentByItsButtonOrTheBackKey) {
    startStage(40);
    waitForPlay();
    const int items = PlayerInfo::getInstance()->getHintItem();
    ASSERT_GT(items, 0);
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "button");
        driver->tap(kHintButton);
        ASSERT_EQ(hud().getToolMode(), Tool::Hint);
        EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), items - 1);
        if (byBackKey) {
            driver->pressBack();
        } else {
            driver->tap(kHintButton);
        }
        driver->step();
        EXPECT_EQ(hud().getToolMode(), Tool::Dig);
        EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), items);
        EXPECT_EQ(hud().getHintCountLabel()->getString(), std::to_string(items));
        EXPECT_EQ(hud().getDigButtonOpacity(), GameUILayer::kButtonOpaque);
        EXPECT_EQ(hud().getChildByTag(GameUILayer::kTagPausePopup), nullptr);
    }
    driver->pressBack();
    driver->step();
    EXPECT_NE(hud().getChildByTag(GameUILayer::kTagPausePopup), nullptr);
}

}  // namespace
