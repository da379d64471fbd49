// A round in a wide window: the board goes beside the bars and takes the rest of the window, a
// portrait window keeps the built layout, a tap lands on the cell under it after every resize
// (zoomed or not), and the popups over the round are centred and dim the whole window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "game/board/BoardView.h"
#include "game/board/GameScene.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/PopupType.h"
#include "game/shell/ScreenRect.h"
#include "host/desktop/screens/HostScreen.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::findFrame;
using playtest::kPausePopup;
using playtest::kResultPopup;
using playtest::PlayTest;

constexpr engine::Size kFullHd{1920, 1080};
constexpr engine::Size kFullHdTall{1080, 1920};

struct Round {
    const char* name;
    int stage;              // a stage round, or
    const char* timeClass;  // a time-attack class
};

engine::Rect worldBox(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.getNodeToWorldTransform().apply(engine::Rect{0, 0, size.width, size.height});
}

// Frame pixels per design unit for the design shown now.
float pixelsPerUnit(engine::Size frame) {
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    return std::min(frame.width / design.width, frame.height / design.height);
}

void collectScreenRects(const engine::Node& node, std::vector<const ScreenRect*>& found) {
    if (const auto* rect = dynamic_cast<const ScreenRect*>(&node)) found.push_back(rect);
    for (const engine::Node* child : node.getChildren()) collectScreenRects(*child, found);
}

class WideRoundPlayTest : public PlayTest {
  protected:
    void start(const Round& round) {
        if (round.timeClass) {
            startTimeAttack(round.timeClass);
        } else {
            startStage(round.stage);
        }
        waitForPlay();
    }
    void resize(engine::Size frame) {
        ASSERT_TRUE(driver->setFrameSize(frame));
        driver->step();
    }
    float screenWidth() const { return engine::Director::getInstance()->getWinSize().width; }
    // The popup's built centre is the screen's, and every full-screen rectangle on the screen
    // spans it from edge to edge.
    void expectCentredAndDimmed(const engine::Node& popup) const {
        EXPECT_NEAR(popup.convertToWorldSpace({240, 400}).x, screenWidth() / 2, 1e-2);
        std::vector<const ScreenRect*> rects;
        collectScreenRects(*engine::Director::getInstance()->getRunningScene(), rects);
        for (const ScreenRect* rect : rects) {
            const engine::Rect box = worldBox(*rect);
            // A panel put away below the screen (the result behind the continue offer).
            if (box.getMaxY() <= 0) continue;
            EXPECT_NEAR(box.getMinX(), 0, 1e-2);
            EXPECT_NEAR(box.getMaxX(), screenWidth(), 1e-2);
        }
    }
    void tapSprite(const std::string& frame) {
        engine::Sprite* sprite = findFrame(hud(), frame);
        ASSERT_NE(sprite, nullptr) << frame;
        tapNode(*sprite);
    }
    // A closed cell that holds no mine (once the mines are laid), or nullptr.
    const MineCell* closedSafeCell() const {
        for (const MineCell& cell : board().cells()) {
            if (cell.state == CellState::Closed && !cell.isMine()) return &cell;
        }
        return nullptr;
    }
};

TEST_F(WideRoundPlayTest, TheBoardAtRestIsAsLargeAsTheWindowLetsItBeAndNeverSmaller) {
    const Round rounds[] = {{"stage 1", 1, nullptr},
                            {"stage 200", 200, nullptr},
                            {"stage 1000", 1000, nullptr},
                            {"master", 0, "master"}};
    // Started in the first window, then resized through the others.
    const engine::Size windows[] = {kFullHd,    {1280, 720}, {2560, 1080}, {1024, 768},
                                    {800, 800}, kFullHdTall, {480, 800},   {3840, 2160}};
    for (const Round& round : rounds) {
        resize(windows[0]);
        start(round);
        for (const engine::Size window : windows) {
            SCOPED_TRACE(testing::Message()
                         << round.name << " in " << window.width << "x" << window.height);
            resize(window);
            const engine::Rect area = board().getView().restAreaOnScreen();
            const auto columns = static_cast<float>(board().getColumns());
            const float cell = area.size.width / columns * pixelsPerUnit(window);
            // What the built layout gives in the same window, letterboxed.
            const float builtScale = std::min(window.width / 480, window.height / 800);
            const float built = BoardView::kCellAreaWidth / columns * builtScale;
            EXPECT_GE(cell, built - 1e-3f);
            EXPECT_LE(cell, BoardView::kCellFrameSize * pixelsPerUnit(window) + 1e-3f);
            EXPECT_GE(area.getMinY(), 0);
            EXPECT_LE(area.getMaxY(), 800);
            EXPECT_LE(area.getMaxX(), screenWidth() + 1e-3f);
            if (hud().getLayout().beside) {
                // Clear of the bars' column at the left.
                EXPECT_GE(area.getMinX(), 480);
            } else {
                const engine::Rect built = board().getView().restArea();
                EXPECT_NEAR(area.getMinX(), built.getMinX(), 1e-3);
                EXPECT_NEAR(area.getMinY(), built.getMinY(), 1e-3);
                EXPECT_NEAR(area.size.width, built.size.width, 1e-3);
                EXPECT_NEAR(area.size.height, built.size.height, 1e-3);
                EXPECT_NEAR(hud().convertToWorldSpace({240, 400}).x, screenWidth() / 2, 1e-2);
            }
            if (round.timeClass && window == kFullHd) {
                EXPECT_GE(cell, 12.f);
            }
        }
    }
}

TEST_F(WideRoundPlayTest, ATapLandsOnTheCellUnderItAfterEveryResizeZoomedOrNot) {
    resize(kFullHd);
    start({"master", 0, "master"});
    for (const engine::Size window :
         {kFullHd, kFullHdTall, engine::Size{2560, 1080}, engine::Size{480, 800}, kFullHd}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        resize(window);
        const MineCell* cell = closedSafeCell();
        ASSERT_NE(cell, nullptr);
        tapCell(static_cast<int>(cell->column), static_cast<int>(cell->row));
        EXPECT_NE(cell->state, CellState::Closed);
        ASSERT_TRUE(board().isTouchEnabled());
    }

    // Zoomed in the wide window, the board keeps its zoom and place through a turn to portrait,
    // and a tap still finds the cell drawn under it.
    const engine::Rect area = board().getView().restAreaOnScreen();
    driver->pinch({area.getMidX(), area.getMidY()}, 60, 240);
    driver->stepSeconds(0.5f);
    const float zoom = board().getScale();
    const engine::Vec2 place = board().getPosition();
    ASSERT_GT(zoom, 1.5f);
    resize(kFullHdTall);
    EXPECT_EQ(board().getScale(), zoom);
    EXPECT_EQ(board().getPosition(), place);
    const engine::Rect tall = board().getView().restAreaOnScreen();
    const MineCell* inView = nullptr;
    for (const MineCell& c : board().cells()) {
        const engine::Vec2 at = cellOnScreen(static_cast<int>(c.column), static_cast<int>(c.row));
        if (c.state == CellState::Closed && !c.isMine() && tall.containsPoint(at)) {
            inView = &c;
            break;
        }
    }
    ASSERT_NE(inView, nullptr);
    tapCell(static_cast<int>(inView->column), static_cast<int>(inView->row));
    EXPECT_NE(inView->state, CellState::Closed);
}

TEST_F(WideRoundPlayTest, PopupsOverTheRoundAreCentredAndDimTheWholeWindow) {
    resize(kFullHd);
    PlayerInfo::getInstance()->setHintItem(0);
    PlayerInfo::getInstance()->setFacebookLikePopup(true);
    start({"stage 40", 40, nullptr});

    tapSprite("pause.png");
    engine::Node* pause = hud().getChildByTag(kPausePopup);
    ASSERT_NE(pause, nullptr);
    expectCentredAndDimmed(*pause);
    shot("wide_pause");
    // Turned to portrait and back with the menu open, it follows the window.
    resize(kFullHdTall);
    expectCentredAndDimmed(*pause);
    shot("wide_pause_turned_tall");
    resize(kFullHd);
    expectCentredAndDimmed(*pause);
    driver->pressBack();
    ASSERT_EQ(hud().getChildByTag(kPausePopup), nullptr);

    // The hint shop, and the store's dialog a purchase in it opens over the round.
    tapNode(*hud().getHintButton());
    engine::Node* shop = hud().getChildByTag(kPopupHintShop);
    ASSERT_NE(shop, nullptr);
    expectCentredAndDimmed(*shop);
    shot("wide_hint_shop");
    // What the shop's purchase asks of the desktop host (this link records it without acting).
    link.host.send(74, 1, 0);
    driver->step();
    HostScreen* store = HostScreen::current();
    ASSERT_NE(store, nullptr);
    // Its backdrop and its panel, in that order.
    ASSERT_GE(store->getChildren().size(), 2u);
    EXPECT_NEAR(worldBox(*store->getChildren()[1]).getMidX(), screenWidth() / 2, 1e-2);
    const engine::Rect backdrop = worldBox(*store->getChildren()[0]);
    EXPECT_NEAR(backdrop.getMinX(), 0, 1e-2);
    EXPECT_NEAR(backdrop.getMaxX(), screenWidth(), 1e-2);
    shot("wide_store_dialog");
    driver->pressBack();
    driver->pressBack();
    ASSERT_EQ(hud().getChildByTag(kPopupHintShop), nullptr);

    // The result of a lost round, its banner first.
    board().rules().placeMinesIfNeeded(0, 0);
    const auto mine = std::find_if(board().cells().begin(), board().cells().end(),
                                   [](const MineCell& c) { return c.isMine(); });
    ASSERT_NE(mine, board().cells().end());
    tapCell(static_cast<int>(mine->column), static_cast<int>(mine->row));
    driver->stepSeconds(GameScene::kResultDelay + 0.1f);
    engine::Node* lost = hud().getChildByTag(kResultPopup);
    ASSERT_NE(lost, nullptr);
    expectCentredAndDimmed(*lost);
    shot("wide_result_lost");
    // Then the offer of a continue over it.
    driver->stepSeconds(1.6f);
    expectCentredAndDimmed(*lost);
    shot("wide_continue_offer");
}

}  // namespace
