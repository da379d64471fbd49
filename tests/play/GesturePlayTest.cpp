// A player's fingers on a stage board: a wobbling tap still digs, a drag pans and slides back
// without digging, a pinch never digs, and touches from outside the board do nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/board/GameScene.h"
#include "tests/play/PlayTest.h"

namespace {

using playtest::kBoardCentre;
using playtest::PlayTest;

constexpr int kStage = 200;
constexpr float kDragLimitAtRest = 40.f;

class GesturePlayTest : public PlayTest {
  protected:
    void startRound() {
        startStage(kStage);
        waitForPlay();
        layout = stageLayout(kStage, {board().getColumns(), board().getRows()});
        blank = solver::blankRegions(layout).front().front();
    }
    engine::Vec2 blankOnScreen() const {
        return cellOnScreen(blank / board().getRows(), blank % board().getRows());
    }
    int opened() const {
        return layout.size().cells() - playtest::count(visibleBoard(), solver::kClosed);
    }
    float offRest() const {
        const engine::Vec2 at = board().getPosition();
        return std::hypot(at.x - kBoardCentre.x, at.y - kBoardCentre.y);
    }

    solver::Layout layout{solver::Size{}};
    int blank = 0;
};

TEST_F(GesturePlayTest, AFingerThatWobblesDigsAndOneThatDragsPansAndSlidesBack) {
    struct Case {
        const char* name;
        float dragBy;
        bool digs;
    };
    const Case cases[] = {{"wobble of 25", 25.f, true}, {"drag of 60", 60.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRound();
        const engine::Vec2 from = blankOnScreen();
        driver->drag(from, {from.x + c.dragBy, from.y});
        if (c.digs) {
            EXPECT_EQ(opened(), static_cast<int>(solver::floodOpen(layout, blank).size()));
            EXPECT_EQ(offRest(), 0.f);
            continue;
        }
        EXPECT_EQ(opened(), 0);
        EXPECT_GT(offRest(), 0.f);
        EXPECT_LE(offRest(), kDragLimitAtRest);
        driver->stepSeconds(0.25f);
        EXPECT_EQ(offRest(), 0.f);
        // Dragged far, the board stops at its limit until the finger lifts.
        driver->touchDown(0, from);
        for (int i = 1; i <= 40; ++i) {
            driver->touchMove(0, {from.x - 10.f * static_cast<float>(i), from.y});
            driver->step();
        }
        EXPECT_FLOAT_EQ(offRest(), kDragLimitAtRest);
        driver->touchUp(0, {from.x - 400.f, from.y});
        driver->stepSeconds(0.25f);
        EXPECT_EQ(offRest(), 0.f);
        EXPECT_EQ(opened(), 0);
    }
}

TEST_F(GesturePlayTest, APinchDigsNothingAndItsLastFingerNeitherPansNorDigs) {
    startRound();
    const engine::Vec2 at = blankOnScreen();
    // Two fingers land on the board and spread a little; one lifts, the other moves on alone.
    driver->touchDown(0, at);
    driver->touchDown(1, {at.x + 40.f, at.y});
    driver->step();
    driver->touchMove(0, {at.x - 30.f, at.y});
    driver->touchMove(1, {at.x + 70.f, at.y});
    driver->step();
    EXPECT_GT(board().getScale(), 1.f);
    const float zoom = board().getScale();
    driver->touchUp(1, {at.x + 70.f, at.y});
    driver->step();
    const engine::Vec2 before = board().getPosition();
    for (int i = 1; i <= 10; ++i) driver->touchMove(0, {at.x - 30.f - 10.f * i, at.y});
    driver->step();
    EXPECT_EQ(board().getPosition(), before);
    EXPECT_EQ(board().getScale(), zoom);
    driver->touchUp(0, {at.x - 130.f, at.y});
    driver->step();
    EXPECT_EQ(opened(), 0);
}

TEST_F(GesturePlayTest, TouchesThatStartOffTheBoardDoNothingThere) {
    startRound();
    // From the free space above the board and from the strip between the tool buttons.
    for (const engine::Vec2 from : {engine::Vec2{240.f, 760.f}, engine::Vec2{150.f, 20.f}}) {
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
        driver->drag(from, blankOnScreen());
        EXPECT_EQ(opened(), 0);
        EXPECT_EQ(offRest(), 0.f);
        driver->pinch(from, 20.f, 200.f);
        EXPECT_EQ(board().getScale(), 1.f);
    }
}

}  // namespace
