// BoardTouch: counting the fingers on the board, the tap tolerance, pan and pinch limits, and the
// snap-back move.
#include "game/board/BoardTouch.h"

#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "game/board/BoardView.h"
#include "game/board/GameScene.h"

namespace {

float distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void BoardTouch::began(const std::vector<engine::Touch>& touches) {
    // Stops a snap-back still sliding the board, so it cannot work against the new gesture.
    board_.stopAllActions();
    if (touchCount_ <= 1) {
        const engine::Rect area = view_.restAreaOnScreen();
        // One finger outside the cell area spoils the whole event: none of it is counted.
        for (const engine::Touch& touch : touches) {
            if (!area.containsPoint(touch.location)) return;
        }
        // Slots are filled by how many fingers are already down: with none, two touches in one
        // event become the first and second finger; with one down, the next touch becomes the
        // second. Further fingers are counted below but not stored.
        int counted = touchCount_;
        for (const engine::Touch& touch : touches) {
            if (counted == 0) {
                firstTouch_ = touch;
                counted = 1;
            } else {
                secondTouch_ = touch;
                break;
            }
        }
    }
    // The point is converted through the board's current position and zoom, so the cell found is
    // the one drawn under the finger. A point on no cell leaves the selection as it was.
    if (MineCell* cell = view_.cellAt(board_.convertToNodeSpace(firstTouch_.location))) {
        selectCell(cell);
    }
    touchCount_ += static_cast<int>(touches.size());
}

void BoardTouch::moved(const std::vector<engine::Touch>& touches) {
    if (touches.empty() || touchCount_ <= 0) return;
    if (touchCount_ >= 2) {
        pinch(touches);
        return;
    }
    firstTouch_ = touches.front();
    if (!view_.restAreaOnScreen().containsPoint(firstTouch_.startLocation)) return;
    // Measured from the landing point, not the last event, so slow drift adds up. The pan below
    // uses only the latest step: going from 29 to 33 pixels away along one axis moves the board 4,
    // without a jump.
    if (distance(firstTouch_.location, firstTouch_.startLocation) <= kTapTolerance) return;
    cancelCellSelect();
    moveLayer(firstTouch_.location - firstTouch_.previousLocation);
}

void BoardTouch::pinch(const std::vector<engine::Touch>& touches) {
    cancelCellSelect();
    // Fingers may report in separate events; the distance at the previous event is the one
    // between the locations last seen, whichever finger moved since.
    const float before = distance(firstTouch_.location, secondTouch_.location);
    for (const engine::Touch& touch : touches) {
        if (touch.id == firstTouch_.id) firstTouch_ = touch;
        if (touch.id == secondTouch_.id) secondTouch_ = touch;
    }
    // Fingers going from 200 to 206 pixels apart pass 6, which scaleLayer turns into 0.06 of zoom.
    scaleLayer(distance(firstTouch_.location, secondTouch_.location) - before);
}

void BoardTouch::ended(const std::vector<engine::Touch>&) {
    endGesture();
    tapSelectedCell();
}

void BoardTouch::cancelled(const std::vector<engine::Touch>&) {
    endGesture();
    cancelCellSelect();
}

void BoardTouch::endGesture() {
    // Lifting any finger ends the gesture: the finger left on the glass neither pans nor taps
    // until it is put down again.
    touchCount_ = 0;
    rePositionBoard();
}

void BoardTouch::reset() {
    touchCount_ = 0;
    firstTouch_ = {};
    secondTouch_ = {};
}

void BoardTouch::selectCell(MineCell* cell) {
    board_.clickEffect(false, selectedCell_);
    selectedCell_ = cell;
    board_.clickEffect(true, cell);
}

void BoardTouch::cancelCellSelect() {
    board_.clickEffect(false, selectedCell_);
    selectedCell_ = nullptr;
}

void BoardTouch::tapSelectedCell() {
    // The local copy still names the tapped cell after tapCell, even if the selection changes
    // during that call.
    MineCell* cell = selectedCell_;
    if (!cell) return;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    // Stored before tapCell, so that anything it sets off already sees this tap's position.
    lastTouchPos_ = view_.cellCentre(column, row);
    board_.tapCell(column, row);
    // Whatever the action did, nothing stays pressed once the finger is up.
    board_.clickEffect(false, cell);
    selectedCell_ = nullptr;
}

void BoardTouch::moveLayer(engine::Vec2 delta) {
    // An oversized step is dropped whole, not shortened.
    if (std::abs(delta.x) > kMaxPanStep || std::abs(delta.y) > kMaxPanStep) return;
    const float zoom = board_.getScale() - 1;
    const engine::Vec2 rest = BoardView::kRestPosition;
    // At scale 2 the reach is 219 + 40 = 259 across and 292 + 40 = 332 up or down; at scale 1 only
    // the slack of 40 remains.
    const float reachX = kPanHalfWidth * zoom + kPanSlack;
    const float reachY = kPanHalfHeight * zoom + kPanSlack;
    const engine::Vec2 to = board_.getPosition() + delta;
    board_.setPosition(std::clamp(to.x, rest.x - reachX, rest.x + reachX),
                       std::clamp(to.y, rest.y - reachY, rest.y + reachY));
}

void BoardTouch::scaleLayer(float delta) {
    // Keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const float maxZoom = std::max(board_.getMaxZoom(), kMinZoom);
    const float step = std::clamp(delta, -kMaxPinchStep, kMaxPinchStep) / kPinchPixelsPerZoom;
    const float zoom = std::clamp(board_.getScale() + step, kMinZoom, maxZoom);
    board_.setScale(zoom);
    // With no zoom range the division would be by zero. At zoom 3 of at most 5 the level is 2 / 4
    // = 0.5.
    if (maxZoom > kMinZoom) {
        board_.effects().zoom((zoom - kMinZoom) / (maxZoom - kMinZoom));
        board_.applyEffects();
    }
}

void BoardTouch::rePositionBoard() {
    board_.stopAllActions();
    const engine::Vec2 at = board_.getPosition();
    const engine::Vec2 target = clampToRest(at, board_.getScale(), view_.cellAreaHeight());
    // Exact comparison works because std::clamp returns an in-range coordinate unchanged.
    if (target == at) return;
    snapTarget_ = target;
    board_.runAction(engine::MoveTo::create(kSnapTime, snapTarget_));
}

engine::Vec2 BoardTouch::clampToRest(engine::Vec2 at, float scale, float cellAreaHeight) {
    // Needs a scale of at least 1, or the clamp bounds below would swap. At scale 1 both reaches
    // are zero, so the board returns exactly to its rest position.
    const float zoom = scale - 1;
    const engine::Vec2 rest = BoardView::kRestPosition;
    const float reachX = (kPanHalfWidth + kSnapBorder) * zoom;
    const float reachY = kSnapBorder * zoom + zoom * cellAreaHeight / 2;
    return {std::clamp(at.x, rest.x - reachX, rest.x + reachX),
            std::clamp(at.y, rest.y - reachY, rest.y + reachY)};
}
