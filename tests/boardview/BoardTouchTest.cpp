// Touches on the board: what counts as a tap, pans and their limits, pinch zoom and its limits,
// the snap back, a cancelled touch, and the pressed look with the chord preview.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/event.h"
#include "tests/boardview/RoundFixture.h"

namespace {

using roundtest::RoundTest;

// Scripted fingers act on a freshly built game scene, and the tests then read the board's
// position, scale, touch count, cells and face sprites. Each test, and each pass of a case loop,
// gets its scene from stage() or timeAttack(), which also run past the start banner, so no gesture
// carries over to the next case. A step follows the touches before any result is read. Pans are
// measured against kRest, the centre of the cell area, where a board sits until it is dragged.
constexpr engine::Vec2 kRest{240, 369};

// Adds one for each opened cell, the comparison counting as 0 or 1. A result of 0 after a gesture
// shows that it dug nothing anywhere on the board, not just under the finger.
int openedCells(const GameScene& board) {
    int opened = 0;
    for (const MineCell& cell : board.cells()) opened += cell.state == CellState::Opened;
    return opened;
}

// Time attack board 10: the first dig lays the mines around the tapped cell, so a tap that
// acts always opens it.
TEST_F(RoundTest, OnlyATouchThatStaysNearItsCellActs) {
    struct Case {
        const char* what;
        bool startAbove;
        float movedBy;
        bool acts;
        bool pans;
    };
    // 25 and 31 pixels bracket the limit between a tap and a drag: up to the first the touch still
    // digs and the board stays put, by the second it pans and no longer digs.
    const Case cases[] = {
        {"lands above the cell area", true, 0, false, false},
        {"wobbles 25 pixels", false, 25, true, false},
        {"drags 31 pixels", false, 31, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene& board = timeAttack(10);
        const engine::Rect area = board.getView().restArea();
        // Four pixels past the top edge is already outside, so that touch is not counted at all.
        const engine::Vec2 from =
            c.startAbove ? engine::Vec2{240, area.getMaxY() + 4} : onScreen(10, 13);
        driver->touchDown(0, from);
        driver->step();
        EXPECT_EQ(board.getTouchCount(), c.startAbove ? 0 : 1);
        // Ten even moves with a frame after each: the 31 pixel drag advances only 3.1 pixels a
        // frame, so the travel added up has to decide, not the size of one move.
        for (int i = 1; i <= 10; ++i) {
            driver->touchMove(0, from + engine::Vec2{c.movedBy * static_cast<float>(i) / 10, 0});
            driver->step();
        }
        // Read before the finger lifts, because a released board slides back to rest and the pan
        // would no longer show.
        EXPECT_EQ(board.getPositionX() != kRest.x, c.pans);
        driver->touchUp(0, from + engine::Vec2{c.movedBy, 0});
        driver->step();
        // The first dig anywhere lays the mines, so false here also rules out a dig on some other
        // cell.
        EXPECT_EQ(board.isMinesPlaced(), c.acts);
        EXPECT_EQ(board.getCell(10, 13)->state == CellState::Opened, c.acts);
    }
}

// The second finger lands at y 780, above the cell area, while the first is held on a cell. The
// count must stay at 1, or the pair would be taken for a pinch.
TEST_F(RoundTest, AFingerLandingOutsideWhileOneIsDownIsNotCounted) {
    GameScene& board = stage(4);
    driver->touchDown(0, onScreen(2, 2));
    driver->touchDown(1, {240, 780});
    driver->step();
    EXPECT_EQ(board.getTouchCount(), 1);
}

TEST_F(RoundTest, PinchZoomStopsAtTheBoardsLimits) {
    struct Case {
        const char* board;
        bool timeAttack;
        int level;
        float endDistance;
        float zoom;
    };
    // Spreading from 40 to 1540 is 15 pixels a step, counted as 10, so 100 steps could add 10.0 of
    // zoom. That is more than the 7.0 board 13 needs from 1.0 to 8.0, so the limit is what stops
    // it. Pinching in starts at 1.0 and must not go below it.
    const Case cases[] = {
        {"stage 4 out", false, 4, 1540, 2.0f},
        {"board 13 out", true, 13, 1540, 8.0f},
        {"stage 4 in", false, 4, 4, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        GameScene& board = c.timeAttack ? timeAttack(c.level) : stage(c.level);
        // 100 steps of up to 15 pixels: each counts at most 10, that is 0.1 of zoom.
        driver->pinch(kRest, 40, c.endDistance, 100);
        EXPECT_FLOAT_EQ(board.getScaleX(), c.zoom);
        EXPECT_FLOAT_EQ(board.getScaleY(), c.zoom);
    }
    // At the limit the zoom indicator's knob is at the right end of its 245 units.
    engine::Sprite* knob = hud().getZoomKnob();
    // The loop's last case left stage 4 at 1.0, so this pinch runs the whole range up to 2.0.
    driver->pinch(kRest, 40, 1540, 100);
    EXPECT_FLOAT_EQ(knob->getPositionX(), 245 + knob->getContentSize().width / 2);
}

TEST_F(RoundTest, LiftingOneFingerOfAPinchEndsTheGesture) {
    GameScene& board = stage(4);
    driver->touchDown(1, {200, 369});
    driver->step();
    driver->touchDown(2, {280, 369});
    driver->step();
    EXPECT_EQ(board.getTouchCount(), 2);
    // The fingers go from 80 to 90 pixels apart, enough to zoom in visibly.
    driver->touchMove(2, {290, 369});
    driver->step();
    EXPECT_GT(board.getScale(), 1.f);

    driver->touchUp(1, {200, 369});
    driver->step();
    EXPECT_EQ(board.getTouchCount(), 0);
    // Taken after the lift, so that only what the remaining finger does is compared.
    const engine::Vec2 at = board.getPosition();
    // The finger still down travels 80 pixels more, far beyond a tap's wobble. It would pan the
    // board if it were still followed.
    for (int i = 1; i <= 8; ++i) {
        driver->touchMove(2, {290 + 10.f * static_cast<float>(i), 369});
        driver->step();
    }
    EXPECT_EQ(board.getPosition(), at);
    driver->touchUp(2, {370, 369});
    driver->step();
    EXPECT_EQ(openedCells(board), 0);
}

TEST_F(RoundTest, AtRestADragPullsAtMostFortyPixelsAndSlidesBackInAFifthOfASecond) {
    GameScene& board = stage(4);
    const engine::Vec2 from = onScreen(2, 4);
    driver->touchDown(0, from);
    driver->step();
    // The finger travels 100 pixels but the board may follow for only 40 of them.
    for (int i = 1; i <= 10; ++i) {
        driver->touchMove(0, from + engine::Vec2{10.f * static_cast<float>(i), 0});
        driver->step();
    }
    EXPECT_FLOAT_EQ(board.getPositionX(), kRest.x + 40);

    driver->touchUp(0, from + engine::Vec2{100, 0});
    // Halfway through the slide the board must be strictly between the two ends, which tells a
    // slide from a jump.
    driver->stepSeconds(0.1f);
    EXPECT_GT(board.getPositionX(), kRest.x);
    EXPECT_LT(board.getPositionX(), kRest.x + 40);
    driver->stepSeconds(0.1f);
    EXPECT_EQ(board.getPosition(), kRest);
    EXPECT_EQ(board.getSnapTarget(), kRest);
    EXPECT_EQ(openedCells(board), 0);
}

TEST_F(RoundTest, ACancelledTouchEndsWithoutActingAndLeavesNothingBehind) {
    GameScene& board = timeAttack(10);
    driver->touchDown(0, onScreen(4, 4));
    driver->step();
    EXPECT_EQ(frameOf(4, 4), "block001.png");

    engine::Touch taken;
    taken.location = taken.previousLocation = taken.startLocation = onScreen(4, 4);
    // The cancel goes straight to the dispatcher and not through the driver, so a touchUp for the
    // same finger can still follow it.
    engine::EventDispatcher::getInstance()->dispatchTouchesCancelled({taken});
    driver->step();
    EXPECT_EQ(board.getTouchCount(), 0);
    EXPECT_EQ(board.getSelectedCell(), nullptr);
    EXPECT_EQ(frameOf(4, 4), "block000.png");

    // The end the system may still deliver finds nothing to act on; a new tap acts as usual.
    driver->touchUp(0, onScreen(4, 4));
    driver->step();
    // On this board a dig would have laid the mines, so false shows that the late end did nothing.
    EXPECT_FALSE(board.isMinesPlaced());
    driver->tap(onScreen(6, 6));
    EXPECT_EQ(board.getCell(6, 6)->state, CellState::Opened);
}

// An opened number on stage 40 (its level file is fixed) with its mines flagged: pressing it
// previews the chord on its closed neighbours, except in hint mode; lifting performs it.
TEST_F(RoundTest, PressingAnOpenedNumberPreviewsTheChordExceptInHintMode) {
    enum class Mode { Dig, Flag, Hint };
    struct Case {
        const char* mode;
        Mode tool;
        bool preview;
        bool chord;
    };
    const Case cases[] = {
        {"dig", Mode::Dig, true, true},
        {"flag", Mode::Flag, true, true},
        {"hint", Mode::Hint, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GameScene& board = stage(40);
        const MineCell* blank = findCell([](const MineCell& cell) { return cell.value == 0; });
        board.tapCell(columnOf(*blank), rowOf(*blank));

        std::vector<MineCell*> closed;
        // The match function also fills closed, starting afresh for each opened number. findCell
        // stops at the first match, so closed ends up with the neighbours of the number returned.
        MineCell* number = findCell([&](const MineCell& cell) {
            if (cell.state != CellState::Opened || cell.value < 1) return false;
            closed.clear();
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    MineCell* n = board.getCell(columnOf(cell) + dc, rowOf(cell) + dr);
                    if (n && n->state == CellState::Closed && !n->isMine()) closed.push_back(n);
                }
            }
            return !closed.empty();
        });
        ASSERT_NE(number, nullptr);
        const int col = columnOf(*number);
        const int row = rowOf(*number);
        // Flagging every mine around the number makes the flags equal its value, which the chord
        // relies on.
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                const MineCell* n = board.getCell(col + dc, row + dr);
                if (n && n->isMine()) board.rules().checkFlag(col + dc, row + dr);
            }
        }
        // The tool is chosen only after the opening and flagging above; dig mode needs no call.
        if (c.tool == Mode::Flag) hud().setFlag();
        if (c.tool == Mode::Hint) hud().armHint();
        driver->step();
        // Read after the tool's frame, since closed cells change face with the tool. It is the
        // face hint mode must keep through press and lift.
        const std::string closedFace = frameOf(*closed.front());

        driver->touchDown(0, onScreen(col, row));
        driver->step();
        for (const MineCell* n : closed) {
            EXPECT_EQ(frameOf(*n), c.preview ? "block001.png" : closedFace);
        }
        driver->touchUp(0, onScreen(col, row));
        driver->step();
        for (const MineCell* n : closed) {
            EXPECT_EQ(n->state == CellState::Opened, c.chord);
            if (!c.chord) {
                EXPECT_EQ(frameOf(*n), closedFace);
            }
        }
    }
}

}  // namespace
