// BoardShortcuts: the click and key rules, the cursor's frame, and the retry question.
#include "game/board/BoardShortcuts.h"

#include <algorithm>

#include "engine/layer_color.h"
#include "game/board/BoardTouch.h"
#include "game/board/BoardView.h"
#include "game/board/GameScene.h"
#include "game/board/MineCell.h"
#include "game/hud/GameUILayer.h"
#include "game/hud/PausePopup.h"
#include "game/shell/Popup.h"
#include "game/shell/PopupType.h"

namespace {

constexpr engine::Color4B kCursorColor{255, 128, 0, 255};

}  // namespace

// The constructor is private, so std::make_unique cannot reach it and the object is built with new
// here.
std::unique_ptr<BoardShortcuts> BoardShortcuts::create(GameScene& board) {
    return std::unique_ptr<BoardShortcuts>(new BoardShortcuts(board));
}

BoardShortcuts::BoardShortcuts(GameScene& board) : board_(board) {
    setName(kName);
    // The cursor's frame: four bars around a cell of side 1, scaled to the cell in placeCursor.
    auto cursor = std::make_unique<engine::Node>();
    constexpr float kBar = 0.1f;
    // The bars are laid out around (0, 0), from -0.5 to 0.5, so placing the frame at a cell's
    // centre and scaling it by the cell size makes it fit that cell. They overlap in the corners,
    // which does not show because the colour is opaque.
    const engine::Rect bars[] = {{-0.5f, -0.5f, 1, kBar},
                                 {-0.5f, 0.5f - kBar, 1, kBar},
                                 {-0.5f, -0.5f, kBar, 1},
                                 {0.5f - kBar, -0.5f, kBar, 1}};
    for (const engine::Rect& bar : bars) {
        auto piece = engine::LayerColor::create(kCursorColor, bar.size.width, bar.size.height);
        piece->setPosition(bar.origin);
        cursor->addChild(std::move(piece));
    }
    cursor->setVisible(false);
    // The node tree owns the frame from here on; cursor_ only points at it.
    cursor_ = addChild(std::move(cursor));
}

void BoardShortcuts::onEnter() {
    engine::Node::onEnter();
    auto clicks = std::make_unique<engine::EventListenerClick>();
    clicks->onClick = [this](engine::MouseButton button, engine::Vec2 at) {
        return click(button, at);
    };
    clickListener_ = addEventListener(std::move(clicks));
    // Presses: the screens' layers stop the releases they hear.
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    keys->onKeyPressed = [this](engine::KeyCode k) { key(k); };
    keyListener_ = addEventListener(std::move(keys));
}

// Undoes onEnter: both listeners capture this, so they are taken off before the node leaves, and a
// later onEnter registers new ones.
void BoardShortcuts::onExit() {
    removeEventListener(clickListener_);
    removeEventListener(keyListener_);
    clickListener_ = keyListener_ = nullptr;
    engine::Node::onExit();
}

// The HUD pointer is tested before it is dereferenced for the popup check, so the order of these
// conditions matters.
bool BoardShortcuts::canPlay() const {
    const GameUILayer* hud = GameScene::_UILayer;
    return isRunning() && board_.isTakingInput() && hud != nullptr && !popup::hasOpenPopup(*hud);
}

// The window is tested in screen coordinates first, because a zoomed board can reach past it and a
// point outside could still fall on a cell.
MineCell* BoardShortcuts::cellOnScreen(engine::Vec2 at) const {
    if (!board_.getView().restAreaOnScreen().containsPoint(at)) return nullptr;
    return board_.getView().cellAt(board_.convertToNodeSpace(at));
}

// Returns false when play is blocked or no cell is hit, and true for a hit cell, even when a
// middle click on an unopened cell changes nothing.
bool BoardShortcuts::click(engine::MouseButton button, engine::Vec2 at) {
    if (!canPlay()) return false;
    MineCell* cell = cellOnScreen(at);
    if (cell == nullptr) return false;
    const bool opened = cell->state == CellState::Opened;
    if (button == engine::MouseButton::Middle && !opened) return true;
    // On an opened cell every button digs, which is the chord; on any other cell only a button
    // other than the middle one gets here, and it flags.
    act(static_cast<int>(cell->column), static_cast<int>(cell->row),
        opened ? Tool::Dig : Tool::Flag);
    return true;
}

void BoardShortcuts::key(engine::KeyCode key) {
    // Handled before canPlay, which refuses while a popup is open: the retry key must also work
    // from the open pause menu.
    if (key == engine::KeyCode::Restart) {
        askRetry();
        return;
    }
    if (!canPlay()) return;
    GameUILayer* hud = GameScene::_UILayer;
    switch (key) {
        case engine::KeyCode::Left:
            moveCursor(-1, 0);
            return;
        case engine::KeyCode::Right:
            moveCursor(1, 0);
            return;
        case engine::KeyCode::Up:
            moveCursor(0, 1);
            return;
        case engine::KeyCode::Down:
            moveCursor(0, -1);
            return;
        case engine::KeyCode::Space:
            // Until an arrow key has shown the cursor, column_ and row_ are still 0, so without
            // this test Space would dig the corner cell.
            if (cursorShown_) act(column_, row_, Tool::Dig);
            return;
        case engine::KeyCode::F:
            if (cursorShown_) act(column_, row_, Tool::Flag);
            return;
        case engine::KeyCode::H:
            // The hint button arms the hint (spending the item); the cursor's cell takes it.
            hud->callback_btn(GameUILayer::kTagHintButton);
            // The mode is read back after the button call, so the cell is touched only if the hint
            // really got armed.
            if (cursorShown_ && hud->getToolMode() == Tool::Hint) {
                act(column_, row_, Tool::Hint);
            }
            return;
        case engine::KeyCode::P:
            hud->callback_btn(GameUILayer::kTagPauseButton);
            return;
        default:
            return;
    }
}

// The first press only shows the cursor and ignores the direction; later presses move it one cell
// and stop at the edges, so Left in column 0 stays there.
void BoardShortcuts::moveCursor(int columns, int rows) {
    if (!cursorShown_) {
        // The first arrow shows the cursor in the middle of what is in view: the cell under the
        // window's centre (the board's middle cell when the board is at rest).
        const BoardView& view = board_.getView();
        const engine::Rect window = view.restArea();
        const engine::Vec2 middle =
            board_.getNodeToParentTransform().inverse().apply({window.getMidX(), window.getMidY()});
        const MineCell* cell = view.cellAt(middle);
        // With no cell under the centre the middle index is used, such as column 10 of 20.
        column_ = cell ? static_cast<int>(cell->column) : board_.getColumns() / 2;
        row_ = cell ? static_cast<int>(cell->row) : board_.getRows() / 2;
        cursorShown_ = true;
    } else {
        column_ = std::clamp(column_ + columns, 0, board_.getColumns() - 1);
        row_ = std::clamp(row_ + rows, 0, board_.getRows() - 1);
    }
    placeCursor();
    keepCursorInView();
}

void BoardShortcuts::placeCursor() {
    cursor_->setPosition(board_.getView().cellCentre(column_, row_));
    // Only the unzoomed cell size is needed, since the frame hangs under the board and takes on
    // its zoom.
    cursor_->setScale(board_.getView().cellSize());
    cursor_->setVisible(cursorShown_);
}

void BoardShortcuts::keepCursorInView() {
    const BoardView& view = board_.getView();
    // The window and the board's position are both in the HUD's coordinates.
    const engine::Rect window = view.restArea();
    const engine::Vec2 centre =
        board_.getNodeToParentTransform().apply(view.cellCentre(column_, row_));
    // Half a cell as it appears in the HUD's coordinates, with the board's zoom included.
    const float half = view.cellSize() * board_.getScale() / 2;
    // Gives the smallest move that brings the cell's span inside low to high, or 0 if it already
    // is. With half 10 and a window from 0 to 100, a centre at 4 gives 6 and one at 95 gives -5.
    const auto shiftInto = [half](float at, float low, float high) {
        if (at - half < low) return low - (at - half);
        if (at + half > high) return high - (at + half);
        return 0.f;
    };
    const engine::Vec2 shift{shiftInto(centre.x, window.getMinX(), window.getMaxX()),
                             shiftInto(centre.y, window.getMinY(), window.getMaxY())};
    if (shift.x == 0 && shift.y == 0) return;
    // A snap-back still sliding would carry the board away again.
    board_.stopAllActions();
    board_.setPosition(BoardTouch::clampToRest(board_.getPosition() + shift, board_.getScale(),
                                               view.cellAreaHeight()));
}

void BoardShortcuts::act(int column, int row, Tool tool) {
    board_.touchCell(column, row, tool);
    board_.applyEffects();
}

void BoardShortcuts::askRetry() {
    GameUILayer* hud = GameScene::_UILayer;
    if (!isRunning() || hud == nullptr || !board_.isTouchEnabled()) return;
    auto* pause = dynamic_cast<PausePopup*>(hud->getChildByTag(kPopupPause));
    if (pause == nullptr) {
        // Only the pause menu may be open: over any other popup the key does nothing.
        if (popup::hasOpenPopup(*hud)) return;
        hud->callback_btn(GameUILayer::kTagPauseButton);
        // Looked up again because the button call may not have opened the menu; the null test
        // below covers that.
        pause = dynamic_cast<PausePopup*>(hud->getChildByTag(kPopupPause));
    }
    // A popup already open over the pause menu, such as the question itself, makes a repeated key
    // do nothing.
    if (pause == nullptr || popup::hasOpenPopup(*pause)) return;
    pause->callback_btn(pause->getButton(PausePopup::kButtonRetry), PausePopup::kButtonRetry);
}
