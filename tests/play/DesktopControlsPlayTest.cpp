// The desktop's ways to play besides touch: right and middle clicks and the keyboard, played
// through a whole stage, and what they must not do (act under a popup, open a mine).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/event.h"
#include "game/board/BoardShortcuts.h"
#include "game/board/BoardTouch.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/PopupType.h"
#include "tests/play/PlayTest.h"

namespace {

using engine::KeyCode;
using engine::MouseButton;
using playtest::PlayTest;

class DesktopControlsTest : public PlayTest {
  protected:
    static constexpr int kStage = 4;  // 6 x 8

    void SetUp() override {
        PlayTest::SetUp();
        startStage(kStage);
        waitForPlay();
        layout = stageLayout(kStage, {board().getColumns(), board().getRows()});
    }
    BoardShortcuts& shortcuts() const {
        return *static_cast<BoardShortcuts*>(board().getChildByName(BoardShortcuts::kName));
    }
    MineCell& cell(int index) const { return board().cells()[static_cast<size_t>(index)]; }
    int columnOf(int index) const { return index / board().getRows(); }
    int rowOf(int index) const { return index % board().getRows(); }
    void click(MouseButton button, int index) {
        driver->click(button, cellOnScreen(columnOf(index), rowOf(index)));
    }
    // Arrow keys from wherever the cursor is to the cell; false when the cursor does not get
    // there.
    bool cursorTo(int index) {
        if (!shortcuts().isCursorShown()) driver->pressKey(KeyCode::Up);
        for (int presses = 0; presses < 2 * (board().getColumns() + board().getRows()); ++presses) {
            const int dc = columnOf(index) - shortcuts().getCursorColumn();
            const int dr = rowOf(index) - shortcuts().getCursorRow();
            if (dc == 0 && dr == 0) return shortcuts().isCursorShown();
            if (dc != 0) {
                driver->pressKey(dc > 0 ? KeyCode::Right : KeyCode::Left);
            } else {
                driver->pressKey(dr > 0 ? KeyCode::Up : KeyCode::Down);
            }
        }
        return false;
    }
    // An opened neighbour showing a number, or -1.
    int openedNumberNextTo(int index) const {
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                const int c = columnOf(index) + dc;
                const int r = rowOf(index) + dr;
                if ((dc == 0 && dr == 0) || c < 0 || r < 0 || c >= board().getColumns() ||
                    r >= board().getRows()) {
                    continue;
                }
                const int n = c * board().getRows() + r;
                if (cell(n).state == CellState::Opened && layout.numbers()[n] > 0) return n;
            }
        }
        return -1;
    }

    // The cursor's cell lies wholly inside the board's window on the screen.
    bool cursorCellInView() const {
        const engine::Vec2 centre =
            cellOnScreen(shortcuts().getCursorColumn(), shortcuts().getCursorRow());
        const float half = board().getView().cellSize() * board().getScale() / 2;
        const engine::Rect window = board().getView().restAreaOnScreen();
        constexpr float kSlack = 0.01f;
        return centre.x - half >= window.getMinX() - kSlack &&
               centre.x + half <= window.getMaxX() + kSlack &&
               centre.y - half >= window.getMinY() - kSlack &&
               centre.y + half <= window.getMaxY() + kSlack;
    }
    // The board sits where it may rest at its zoom (no snap-back would move it).
    bool boardAtRest() const {
        const engine::Vec2 at = board().getPosition();
        return BoardTouch::clampToRest(at, board().getScale(),
                                       board().getView().cellAreaHeight()) == at;
    }

    solver::Layout layout{{1, 1}};
};

TEST_F(DesktopControlsTest, ClicksAndKeysClearAStage) {
    const int cells = layout.size().cells();
    // Right clicks flag every mine (never open one), whatever the tool mode.
    ASSERT_EQ(hud().getToolMode(), Tool::Dig);
    for (int k = 0; k < cells; ++k) {
        if (layout.isMine(k)) click(MouseButton::Right, k);
    }
    for (int k = 0; k < cells; ++k) {
        if (layout.isMine(k)) {
            ASSERT_EQ(cell(k).state, CellState::Flagged) << k;
        }
    }
    // A second right click takes the flag off, a third puts it back.
    const int firstMine = [&] {
        for (int k = 0;; ++k) {
            if (layout.isMine(k)) return k;
        }
    }();
    click(MouseButton::Right, firstMine);
    EXPECT_EQ(cell(firstMine).state, CellState::Closed);
    click(MouseButton::Right, firstMine);
    EXPECT_EQ(cell(firstMine).state, CellState::Flagged);

    // The safe cells: by a chord (right or middle click) on an opened number next to them, or
    // dug with the keyboard's cursor.
    int keyboardDigs = 0;
    int chords = 0;
    for (int k = 0; k < cells && !GameManager::getInstance()->isWin(); ++k) {
        if (layout.isMine(k) || cell(k).state == CellState::Opened) continue;
        const int number = openedNumberNextTo(k);
        if (number >= 0) {
            click(chords % 2 == 0 ? MouseButton::Right : MouseButton::Middle, number);
            ++chords;
        }
        if (cell(k).state != CellState::Opened) {
            ASSERT_TRUE(cursorTo(k)) << k;
            if (keyboardDigs == 0) shot("keyboard-cursor");
            driver->pressKey(KeyCode::Space);
            ++keyboardDigs;
        }
        ASSERT_EQ(cell(k).state, CellState::Opened) << k;
    }
    EXPECT_TRUE(GameManager::getInstance()->isWin());
    EXPECT_FALSE(board().isTouchEnabled());
    EXPECT_GT(keyboardDigs, 0);
    EXPECT_GT(chords, 0);
    // Played without a single touch, in dig mode all along.
    EXPECT_EQ(hud().getToolMode(), Tool::Dig);
}

TEST_F(DesktopControlsTest, FlagAndHintKeysActOnTheCursorsCell) {
    const int safe = [&] {
        for (int k = 0;; ++k) {
            if (!layout.isMine(k)) return k;
        }
    }();
    ASSERT_TRUE(cursorTo(safe));
    driver->pressKey(KeyCode::F);
    EXPECT_EQ(cell(safe).state, CellState::Flagged);
    driver->pressKey(KeyCode::F);
    EXPECT_EQ(cell(safe).state, CellState::Closed);
    const int hints = PlayerInfo::getInstance()->getHintItem();
    driver->pressKey(KeyCode::H);
    EXPECT_EQ(cell(safe).state, CellState::Opened);
    EXPECT_EQ(PlayerInfo::getInstance()->getHintItem(), hints - 1);
    EXPECT_EQ(hud().getToolMode(), Tool::Dig);
}

TEST_F(DesktopControlsTest, TheCursorPansAZoomedBoardSoItsCellStaysInView) {
    const engine::Rect window = board().getView().restAreaOnScreen();
    const engine::Vec2 middle{window.getMidX(), window.getMidY()};
    driver->pinch(middle, 60, 460, 40);
    driver->stepSeconds(BoardTouch::kSnapTime + 0.1f);
    ASSERT_FLOAT_EQ(board().getScale(), board().getMaxZoom());
    ASSERT_GT(board().getScale(), 1.5f);

    // Round the board's edge, one arrow at a time, then back across the middle: after every key
    // the cursor's cell is in view and the board within its bounds.
    const int lastColumn = board().getColumns() - 1;
    const int lastRow = board().getRows() - 1;
    struct Leg {
        KeyCode key;
        int column;  // where the leg ends
        int row;
    };
    const Leg legs[] = {{KeyCode::Left, 0, -1},          {KeyCode::Down, 0, 0},
                        {KeyCode::Right, lastColumn, 0}, {KeyCode::Up, lastColumn, lastRow},
                        {KeyCode::Left, 0, lastRow},     {KeyCode::Down, 0, 0}};
    driver->pressKey(KeyCode::Up);
    ASSERT_TRUE(shortcuts().isCursorShown());
    EXPECT_TRUE(cursorCellInView());
    for (const Leg& leg : legs) {
        const auto arrived = [&] {
            return shortcuts().getCursorColumn() == leg.column &&
                   (leg.row < 0 || shortcuts().getCursorRow() == leg.row);
        };
        for (int presses = 0; !arrived() && presses <= lastColumn + lastRow; ++presses) {
            driver->pressKey(leg.key);
            EXPECT_TRUE(cursorCellInView())
                << shortcuts().getCursorColumn() << "," << shortcuts().getCursorRow();
            EXPECT_TRUE(boardAtRest());
        }
        ASSERT_TRUE(arrived());
    }
    // The corner's cell, now in view, takes the keyboard's dig.
    driver->pressKey(KeyCode::Space);
    EXPECT_NE(cell(0).state, CellState::Closed);
    shot("keyboard-cursor-zoomed");
}

TEST_F(DesktopControlsTest, TheFirstArrowShowsTheCursorWhereThePlayerLooks) {
    // Zoomed in and panned to the top right: the cursor appears on a cell in view, not on the
    // board's middle cell out of sight.
    const engine::Rect window = board().getView().restAreaOnScreen();
    const engine::Vec2 middle{window.getMidX(), window.getMidY()};
    driver->pinch(middle, 60, 460, 40);
    for (int drags = 0; drags < 3; ++drags) {
        driver->drag(middle, {middle.x - 150, middle.y - 150}, 15);
    }
    driver->stepSeconds(BoardTouch::kSnapTime + 0.1f);
    driver->pressKey(KeyCode::Right);
    ASSERT_TRUE(shortcuts().isCursorShown());
    EXPECT_TRUE(cursorCellInView());
    EXPECT_GT(shortcuts().getCursorColumn(), board().getColumns() / 2);
    EXPECT_GT(shortcuts().getCursorRow(), board().getRows() / 2);
}

TEST_F(DesktopControlsTest, NothingActsUnderThePauseMenuAndTheNewGameKeyAsksToRetry) {
    const int mine = [&] {
        for (int k = 0;; ++k) {
            if (layout.isMine(k)) return k;
        }
    }();
    driver->pressKey(KeyCode::P);
    ASSERT_NE(hud().getChildByTag(kPopupPause), nullptr);
    click(MouseButton::Right, mine);
    driver->pressKey(KeyCode::Up);
    driver->pressKey(KeyCode::Space);
    EXPECT_EQ(cell(mine).state, CellState::Closed);
    EXPECT_FALSE(shortcuts().isCursorShown());

    // F2 or Ctrl+N: the retry question of the pause menu, opened from play or over the menu.
    driver->pressKey(KeyCode::Restart);
    engine::Node* pause = hud().getChildByTag(kPopupPause);
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(pause->getChildByTag(kPopupRetry), nullptr);
    shot("retry-question");
}

TEST_F(DesktopControlsTest, TheNewGameKeyFromPlayOpensThePauseMenuWithTheQuestion) {
    driver->pressKey(KeyCode::Restart);
    engine::Node* pause = hud().getChildByTag(kPopupPause);
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(pause->getChildByTag(kPopupRetry), nullptr);
}

}  // namespace
