// Actions: timing of sequences, spawns, easing, repeats and frame animation, overshoot carried
// between parts, exact end values, instant fades, and actions that stop or remove their node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Puts actions on nodes, advances time by hand and compares the resulting node state with values
// worked out in advance. An action is handed over to runAction, and after that only step moves it
// on, so an expectation depends on the exact steps taken before it. Values partway through are
// compared with a tolerance where rounding matters, while end states are mostly compared exactly.
// The running action count shows whether a finished action has left its node.
class ActionTest : public enginetest::EngineTest {};

TEST_F(ActionTest, SequenceCarriesOvershootIntoTheNextPartAndEndsExactly) {
    Node* node = add();
    node->runAction(
        Sequence::create(MoveBy::create(1, Vec2{10, 0}), MoveBy::create(1, Vec2{0, 10})));
    // Three quarters of the first second gives 10 * 0.75 = 7.5, with the second part not yet
    // started.
    step(0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    step(0.75f);  // 0.25 s finishes the first part, 0.5 s goes into the second
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 5.f);
    // Only 0.5 s of the second move is left, so this step is longer than needed. The surplus must
    // not push the node past (10, 10), and the finished sequence must leave the node.
    step(1.f);
    EXPECT_EQ(node->getPosition(), (Vec2{10, 10}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallsInASequenceRunWhenTheirTurnComesEvenInsideOneFrame) {
    Node* node = add();
    std::string log;
    node->runAction(Sequence::create(CallFunc::create([&] { log += 'a'; }), DelayTime::create(0.3f),
                                     CallFunc::create([&] { log += 'b'; }), DelayTime::create(0.3f),
                                     CallFunc::create([&] { log += 'c'; })));
    // A zero-length step is enough to run the leading call, because it has no duration to wait
    // for. The first delay then holds back the next one.
    step(0);
    EXPECT_EQ(log, "a");
    step(0.1f, 3);  // float steps that add up to just under 0.3
    EXPECT_EQ(log, "ab");
    // One long step has to use up the second delay and still reach the last call within the same
    // frame.
    step(5);
    EXPECT_EQ(log, "abc");
}

TEST_F(ActionTest, SpawnRunsPartsTogetherForTheLongestDuration) {
    Node* node = add();
    node->runAction(Spawn::create(MoveTo::create(1, Vec2{100, 0}), FadeOut::create(0.5f)));
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
    // Half of the 0.5 s fade has passed, so the opacity is 255 * 0.5 = 127.5. Expecting 128 means
    // the value is rounded, not cut off.
    EXPECT_EQ(node->getOpacity(), 128);
    // At 0.75 s the fade has been over for 0.25 s and must hold at 0. The move still needs time,
    // so the spawn counts as one running action.
    step(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_EQ(node->getPosition(), (Vec2{100, 0}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EasingReshapesProgressWithItsRate) {
    enum class Kind { In, Out, InOut };
    struct Case {
        Kind kind;
        float rate, time, expectedX;
    };
    // The expected values follow from raising progress to a power. In with rate 3 at 0.5 gives
    // 0.5^3 = 0.125, and Out uses the inverse rate, so 0.25^(1/2) = 0.5. InOut eases each half
    // separately: at 0.25 it is 0.5 * 0.5^2 = 0.125, and at 0.75 it mirrors that as 1 - 0.125 =
    // 0.875. Rate 1 leaves progress unchanged.
    const Case cases[] = {
        {Kind::In, 2, 0.5f, 25},    {Kind::In, 3, 0.5f, 12.5f},     {Kind::In, 1, 0.3f, 30},
        {Kind::Out, 2, 0.25f, 50},  {Kind::InOut, 2, 0.25f, 12.5f}, {Kind::InOut, 2, 0.75f, 87.5f},
        {Kind::InOut, 2, 1.f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " rate " << c.rate
                                        << " at " << c.time);
        Node* node = add();
        auto move = MoveTo::create(1, Vec2{100, 0});
        // The three easings have different types, so the result is held through their common base.
        // Exactly one branch below matches each case, which is why moving from move in all three
        // is valid.
        std::unique_ptr<FiniteTimeAction> eased;
        if (c.kind == Kind::In) eased = EaseIn::create(std::move(move), c.rate);
        if (c.kind == Kind::Out) eased = EaseOut::create(std::move(move), c.rate);
        if (c.kind == Kind::InOut) eased = EaseInOut::create(std::move(move), c.rate);
        node->runAction(std::move(eased));
        step(c.time);
        EXPECT_NEAR(node->getPositionX(), c.expectedX, 1e-3);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, RepeatRunsExactlyNTimesFromTheCurrentState) {
    Node* node = add();
    // The rotation has no length, so a round lasts 0.5 s. After 1.2 s two rounds are complete and
    // the third is 0.2 / 0.5 = 0.4 done, giving x = 2.4. The rotation comes at the end of a round,
    // so it has been applied twice, for 180 degrees.
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.5f, Vec2{1, 0}), RotateBy::create(0, 90)), 3));
    step(0.1f, 12);
    EXPECT_NEAR(node->getPositionX(), 2.4f, 1e-4);
    EXPECT_FLOAT_EQ(node->getRotation(), 180.f);
    // The total is now 2.2 s against the 1.5 s that three rounds need. The extra time must not
    // start a fourth round.
    step(0.1f, 10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 3.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 270.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesOvershootAcrossRounds) {
    Node* node = add();
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1, Vec2{10, 0}), CallFunc::create([&] { ++rounds; }))));
    step(0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    // At 1.5 s in total, round one ends and its call runs. The remaining 0.5 s goes into round
    // two, which starts from x = 10 and adds 5.
    step(0.75f);
    EXPECT_EQ(rounds, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.f);
    step(2.25f);  // finishes round two, all of round three, three quarters of round four
    EXPECT_EQ(rounds, 3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 37.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelayAndEndsOnTheLast) {
    Node* node = add();
    std::vector<size_t> shown;
    // The callback reports changes of frame, not steps, so each index is expected once although a
    // frame spans two steps of 0.05 s.
    node->runAction(Animate::create(4, 0.1f, [&](Node& target, size_t i) {
        EXPECT_EQ(&target, node);
        shown.push_back(i);
    }));
    step(0.05f);
    EXPECT_EQ(shown, (std::vector<size_t>{0}));
    // The time is now 0.2 s, exactly where frame 2 begins. A boundary belongs to the frame that
    // starts there.
    step(0.05f, 3);
    EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 2}));
    // At 0.4 s the division would give index 4, one past the end. The last frame must stay and no
    // further index may be reported.
    step(0.05f, 4);
    EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    std::string frames;
    const std::vector<std::string> handles = {"x", "y"};
    // This form passes the element itself instead of its index. One pass takes 2 * 0.5 = 1 s, so
    // eight steps of 0.25 s cover both passes, and the second must show the first frame again.
    node->runAction(Repeat::create(
        Animate::create(handles, 0.5f, [&](Node&, const std::string& f) { frames += f; }), 2));
    step(0.25f, 8);
    EXPECT_EQ(frames, "xyxy");
    // With no frames, or with no callback to show them, creation yields null instead of an action.
    EXPECT_EQ(Animate::create(0, 0.1f, [](Node&, size_t) {}), nullptr);
    EXPECT_EQ(Animate::create(3, 0.1f, nullptr), nullptr);
}

TEST_F(ActionTest, ZeroLengthFadesApplyOnTheFirstStep) {
    struct Case {
        const char* what;
        uint8_t from;
        // A factory is stored because runAction takes ownership, and a unique_ptr inside a const
        // case could not be moved out. The lambdas capture nothing, so they convert to this plain
        // function pointer, and they wrap their result because the return type has to match
        // exactly.
        std::unique_ptr<FiniteTimeAction> (*make)();
        uint8_t expected;
    };
    const Case cases[] = {
        {"fade out", 255, [] { return std::unique_ptr<FiniteTimeAction>(FadeOut::create(0)); }, 0},
        {"fade in", 0, [] { return std::unique_ptr<FiniteTimeAction>(FadeIn::create(0)); }, 255},
        {"fade to", 200, [] { return std::unique_ptr<FiniteTimeAction>(FadeTo::create(0, 77)); },
         77},
        {"negative duration", 255,
         [] { return std::unique_ptr<FiniteTimeAction>(FadeTo::create(-1, 9)); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = add();
        node->setOpacity(c.from);
        node->runAction(c.make());
        // Starting the action changes nothing by itself. The effect comes with the next step, even
        // one of length zero, and a negative duration behaves like zero.
        EXPECT_EQ(node->getOpacity(), c.from);
        step(0);
        EXPECT_EQ(node->getOpacity(), c.expected);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, PropertyActionsEndOnExactValuesAfterFloatSteps) {
    struct Case {
        const char* what;
        std::unique_ptr<FiniteTimeAction> (*make)();
        Vec2 position;
        float scaleX, scaleY, rotation;
    };
    // Every node starts at (0.3, 0.9), scale 0.1, rotation 0.1; 0.7 s in steps of 0.1f.
    const Case cases[] = {
        {"move to",
         [] {
             return std::unique_ptr<FiniteTimeAction>(MoveTo::create(0.7f, {0.1f, 0.7f}));
         },
         {0.1f, 0.7f},
         0.1f,
         0.1f,
         0.1f},
        {"move by",
         [] {
             // The expected end is written as one float sum, start plus offset. Adding up small
             // per-step offsets could round differently and fail the exact comparison.
             return std::unique_ptr<FiniteTimeAction>(MoveBy::create(0.7f, {0.1f, 0.7f}));
         },
         {0.3f + 0.1f, 0.9f + 0.7f},
         0.1f,
         0.1f,
         0.1f},
        {"scale to",
         [] { return std::unique_ptr<FiniteTimeAction>(ScaleTo::create(0.7f, 0.7f, 0.3f)); },
         {0.3f, 0.9f},
         0.7f,
         0.3f,
         0.1f},
        {"scale by",
         [] { return std::unique_ptr<FiniteTimeAction>(ScaleBy::create(0.7f, 3.f)); },
         {0.3f, 0.9f},
         0.1f * 3.f,
         0.1f * 3.f,
         0.1f},
        {"rotate by",
         [] { return std::unique_ptr<FiniteTimeAction>(RotateBy::create(0.7f, 0.7f)); },
         {0.3f, 0.9f},
         0.1f,
         0.1f,
         0.1f + 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = add();
        node->setPosition(0.3f, 0.9f);
        node->setScale(0.1f);
        node->setRotation(0.1f);
        node->runAction(c.make());
        step(0.1f, 7);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // These comparisons have no tolerance, and they include the properties the action should
        // leave alone, so a stray write to one of them also fails.
        EXPECT_EQ(node->getPosition(), c.position);
        EXPECT_EQ(node->getScaleX(), c.scaleX);
        EXPECT_EQ(node->getScaleY(), c.scaleY);
        EXPECT_EQ(node->getRotation(), c.rotation);
    }
}

TEST_F(ActionTest, ActionMayStopOrRemoveItsOwnNode) {
    Node* node = add();
    bool moved = false;
    // The sequence is stopped from inside its own call. The second call has no delay before it and
    // would run in the same step if the sequence did not notice.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }),
                                     CallFunc::create([&] { moved = true; })));
    step(0);
    EXPECT_FALSE(moved);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Node* parent = add();
    Node* child = add(parent);
    child->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create([&] { parent->removeFromParent(); }),
                                      CallFunc::create([&] { moved = true; })));
    // The first step reaches the call that removes the parent, and the child with it. The two
    // further steps check that nothing of the sequence runs on.
    step(0.1f, 3);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(scene_->getChildren().size() == 1);

    Node* popup = add();
    popup->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create()));
    // The fade ends exactly here, so the removal follows in the same step. One child remains, the
    // node from the first part.
    step(0.1f);
    EXPECT_EQ(scene_->getChildren().size(), 1u);
}

TEST_F(ActionTest, ActionsWaitOffTheRunningSceneAndStopWithTheirNode) {
    auto detached = std::make_unique<Node>();
    detached->runAction(MoveTo::create(1, Vec2{10, 0}));
    step(0.5f);
    EXPECT_EQ(detached->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(Director::getInstance()->secondsUntilNextWork(),
              std::numeric_limits<double>::infinity());
    Node* node = scene_->addChild(std::move(detached));
    EXPECT_EQ(Director::getInstance()->secondsUntilNextWork(), 0);
    // Half the distance is expected, not all of it, because the 0.5 s that passed while the node
    // was detached did not count.
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.f);
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStopped) {
    Node* node = add();
    Action* move = node->runAction(MoveBy::create(1, Vec2{10, 0}));
    move->setTag(7);
    node->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    step(1);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
    node->stopAction(move);  // already gone: harmless
}

TEST_F(ActionTest, CloneRunsIndependentlyOnAnotherNode) {
    Node* a = add();
    Node* b = add();
    b->setPosition(100, 0);
    auto original = Sequence::create(MoveBy::create(1, Vec2{10, 0}), FadeTo::create(1, 0));
    original->setTag(3);
    // The copy has to be taken before the original is moved into runAction, which leaves the
    // pointer empty. The tag was set earlier so that the copy carries it too.
    auto copy = original->clone();
    a->runAction(std::move(original));
    step(0.5f);
    b->runAction(std::move(copy));
    // Node a has now had 2 s and is finished. Node b started 0.5 s later, so its move is done but
    // its fade is halfway, 127.5 rounded to 128, and its tag can still be found.
    step(1.5f);
    EXPECT_EQ(a->getPosition(), (Vec2{10, 0}));
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(b->getPosition(), (Vec2{110, 0}));
    EXPECT_EQ(b->getOpacity(), 128);
    EXPECT_NE(b->getActionByTag(3), nullptr);
}

}  // namespace
