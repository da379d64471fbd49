// Event dispatch: priority bands and scene-graph order, claiming and swallowing, all-touches and
// key listeners, skipped listeners, and changes made during dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/node.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

// Sends touches and keys through the shared dispatcher and compares the order of the handlers' log
// entries with an expected string. Listeners are registered either with a fixed priority or on a
// node, where drawing order decides. A touch goes through began, moved and ended, and what a
// one-touch listener returns from began decides whether it hears the rest. Tests that dispatch
// repeatedly clear the shared log in between, unless they check the whole history as one string.
class EventTest : public enginetest::EngineTest {
  protected:
    EventDispatcher* dispatcher = EventDispatcher::getInstance();
    std::string log;

    // A one-touch listener that logs "<name><phase>" and claims when asked to.
    std::unique_ptr<EventListenerTouchOneByOne> touchListener(const std::string& name,
                                                              bool claim = false,
                                                              bool swallow = false) {
        auto l = std::make_unique<EventListenerTouchOneByOne>();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](const Touch&) {
            log += name + "b ";
            return claim;
        };
        l->onTouchMoved = [this, name](const Touch&) { log += name + "m "; };
        l->onTouchEnded = [this, name](const Touch&) { log += name + "e "; };
        l->onTouchCancelled = [this, name](const Touch&) { log += name + "c "; };
        return l;
    }
    // All three positions are set to the same point, so the touch carries no movement of its own.
    static std::vector<Touch> touchAt(float x, float y, int id = 0) {
        Touch t;
        t.id = id;
        t.location = t.previousLocation = t.startLocation = Vec2{x, y};
        return {t};
    }
};

TEST_F(EventTest, OrderIsNegativeFixedThenTopmostNodeFirstThenPositiveFixed) {
    Node* a = add(nullptr, 0);
    Node* b = add(nullptr, 1);
    Node* c = add(a, 5);   // above a, but a and its subtree are under b
    Node* d = add(b, -1);  // drawn under its parent b
    dispatcher->addEventListenerWithFixedPriority(touchListener("+10"), 10);
    dispatcher->addEventListenerWithFixedPriority(touchListener("-1"), -1);
    a->addEventListener(touchListener("a"));
    b->addEventListener(touchListener("b"));
    c->addEventListener(touchListener("c"));
    d->addEventListener(touchListener("d"));
    dispatcher->addEventListenerWithFixedPriority(touchListener("+2"), 2);
    dispatcher->addEventListenerWithFixedPriority(touchListener("-5"), -5);
    // Zero belongs to neither fixed band, so the listener is refused and must not show up in the
    // log.
    EXPECT_EQ(dispatcher->addEventListenerWithFixedPriority(touchListener("zero"), 0), nullptr);

    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    // The order of registration does not matter here. Negative priorities come first, rising from
    // -5 to -1. Then b's subtree is heard before a's, because b has the higher z-order. Within it
    // b precedes d, which is drawn beneath it, while c precedes its parent a. The positive
    // priorities 2 and 10 come last.
    EXPECT_EQ(log, "-5b -1b bb db cb ab +2b +10b ");

    log.clear();
    // The order is worked out from the current tree, so a change after registration counts. The
    // subtrees swap as wholes, and inside each the order stays the same.
    a->setLocalZOrder(2);  // a's subtree now drawn over b's
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    EXPECT_EQ(log, "-5b -1b cb ab bb db +2b +10b ");
}

TEST_F(EventTest, KeyListenersFollowTheSameOrderAndAllHearTheKey) {
    Node* low = add(nullptr, 0);
    Node* high = add(nullptr, 1);
    auto keyListener = [this](const std::string& name) {
        auto l = std::make_unique<EventListenerKeyboard>();
        l->onKeyPressed = [this, name](KeyCode k) {
            log += name + (k == KeyCode::Back ? "<" : "?") + " ";
        };
        l->onKeyReleased = [this, name](KeyCode) { log += name + "^ "; };
        return l;
    };
    low->addEventListener(keyListener("low"));
    high->addEventListener(keyListener("high"));
    dispatcher->addEventListenerWithFixedPriority(keyListener("fixed"), 1);
    dispatcher->dispatchKeyPressed(KeyCode::Back);
    dispatcher->dispatchKeyReleased(KeyCode::Back);
    // Key handlers return nothing and so cannot claim a key. The topmost node is first, but the
    // lower node and the fixed listener hear both events too.
    EXPECT_EQ(log, "high< low< fixed< high^ low^ fixed^ ");
}

TEST_F(EventTest, AStoppedKeyReachesNoLaterListener) {
    // Each listener logs what it hears; "stop" stops the release it hears, "inner" dispatches a
    // key of its own first, whose stop must not end the outer event.
    Node* top = add(nullptr, 1);
    Node* below = add(nullptr, 0);
    auto listener = [this](const std::string& name, bool stop, bool inner) {
        auto l = std::make_unique<EventListenerKeyboard>();
        l->onKeyPressed = [this, name](KeyCode) { log += name + "< "; };
        l->onKeyReleased = [this, name, stop, inner](KeyCode k) {
            log += name + (k == KeyCode::Back ? "^ " : "? ");
            // The check for Back also keeps this from recursing, since the inner Menu release
            // comes through this same handler.
            if (inner && k == KeyCode::Back) dispatcher->dispatchKeyReleased(KeyCode::Menu);
            if (stop && k == KeyCode::Back) dispatcher->stopPropagation();
        };
        return l;
    };
    dispatcher->addEventListenerWithFixedPriority(listener("first", false, true), -2);
    top->addEventListener(listener("top", true, false));
    below->addEventListener(listener("below", false, false));
    dispatcher->addEventListenerWithFixedPriority(listener("last", false, false), 1);

    dispatcher->dispatchKeyPressed(KeyCode::Back);
    EXPECT_EQ(log, "first< top< below< last< ") << "a press nobody stops reaches everyone";
    log.clear();
    dispatcher->dispatchKeyReleased(KeyCode::Back);
    // The inner release runs through all four listeners before the outer one continues. Then the
    // top listener logs the outer key and stops it, so the two behind it never hear that one.
    EXPECT_EQ(log, "first^ first? top? below? last? top^ ");
    log.clear();
    dispatcher->stopPropagation();  // outside a dispatch: no effect on the next event
    dispatcher->dispatchKeyReleased(KeyCode::Menu);
    EXPECT_EQ(log, "first? top? below? last? ");
}

TEST_F(EventTest, ClaimerAloneGetsTheRestOfItsTouch) {
    Node* top = add(nullptr, 1);
    Node* bottom = add(nullptr, 0);
    top->addEventListener(touchListener("top", /*claim=*/false));
    // The upper listener declines, so the touch passes on to this one, which claims it. From then
    // on the upper one hears nothing more of this touch.
    bottom->addEventListener(touchListener("bottom", /*claim=*/true));
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    dispatcher->dispatchTouchesMoved(touchAt(2, 2));
    dispatcher->dispatchTouchesEnded(touchAt(2, 2));
    // The end of a touch releases its claim, so a late move under the same id finds no owner.
    dispatcher->dispatchTouchesMoved(touchAt(3, 3));  // after the end: nobody
    EXPECT_EQ(log, "topb bottomb bottomm bottome ");
}

TEST_F(EventTest, SwallowingClaimHidesTheTouchFromLaterListeners) {
    struct Case {
        const char* what;
        bool claim, swallow;
        const char* expected;
    };
    // In the first case the touch is hidden from both later listeners, at the start and in the
    // move. In the second they hear the start, but the move goes only to the claimer and the
    // all-touches listener. In the third nobody has claimed, so the move reaches the all-touches
    // listener alone.
    const Case cases[] = {
        {"claims and swallows", true, true, "topb topm "},
        {"claims without swallowing", true, false, "topb bottomb all(1) topm all(1) "},
        {"swallow without a claim does nothing", false, true, "topb bottomb all(1) all(1) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Node* top = add(nullptr, 1);
        Node* bottom = add(nullptr, 0);
        top->addEventListener(touchListener("top", c.claim, c.swallow));
        bottom->addEventListener(touchListener("bottom"));
        auto all = std::make_unique<EventListenerTouchAllAtOnce>();
        all->onTouchesBegan = [this](const std::vector<Touch>& t) {
            log += "all(" + std::to_string(t.size()) + ") ";
        };
        // The handler is copied, so starts and moves log the same text and can be told apart only
        // by their place in the string.
        all->onTouchesMoved = all->onTouchesBegan;
        dispatcher->addEventListenerWithFixedPriority(std::move(all), 1);
        dispatcher->dispatchTouchesBegan(touchAt(1, 1));
        dispatcher->dispatchTouchesMoved(touchAt(2, 2));
        EXPECT_EQ(log, c.expected);
        // The all-touches listener belongs to no node, so removing the nodes would leave it behind
        // to log again in the next case.
        dispatcher->removeAllEventListeners();
        top->removeFromParent();
        bottom->removeFromParent();
    }
}

TEST_F(EventTest, ClaimsAreKeptPerTouchId) {
    Node* node = add();
    auto l = touchListener("n");
    l->onTouchBegan = [this](const Touch& t) {
        log += "b" + std::to_string(t.id) + " ";
        // Only the touch with id 1 is claimed. Both are ended together below, yet just that one is
        // reported, so a claim must not cover other fingers.
        return t.id == 1;
    };
    l->onTouchEnded = [this](const Touch& t) { log += "e" + std::to_string(t.id) + " "; };
    node->addEventListener(std::move(l));
    std::vector<Touch> both = touchAt(0, 0, 1);
    both.push_back(touchAt(0, 0, 2).front());
    dispatcher->dispatchTouchesBegan(both);
    dispatcher->dispatchTouchesEnded(both);
    EXPECT_EQ(log, "b1 b2 e1 ");
}

TEST_F(EventTest, SkipsDisabledListenersAndNodesThatAreNotRunning) {
    Node* running = add();
    EventListener* disabled = running->addEventListener(touchListener("disabled"));
    disabled->setEnabled(false);
    auto offScene = std::make_unique<Node>();
    offScene->addEventListener(touchListener("off"));
    running->addEventListener(touchListener("on"));
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    EXPECT_EQ(log, "onb ");

    log.clear();
    Node* joined = running->addChild(std::move(offScene));
    disabled->setEnabled(true);
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    // The joined node is a child and drawn over its parent, so it is heard first. The two
    // listeners on the parent follow in the order they were added, and disabling one did not cost
    // it its place.
    EXPECT_EQ(log, "offb disabledb onb ");

    log.clear();
    joined->removeFromParent();  // its listeners die with it
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    EXPECT_EQ(log, "disabledb onb ");
}

TEST_F(EventTest, ListenersAddedOrRemovedDuringDispatchTakeEffectSafely) {
    Node* node = add();
    EventListener* later = nullptr;
    EventListener* self = nullptr;
    auto first = touchListener("first");
    // Both pointers are captured by reference because they are still null here. They are filled in
    // after registration and before the first dispatch.
    first->onTouchBegan = [&](const Touch&) {
        log += "firstb ";
        dispatcher->removeEventListener(later);
        // The listener removes itself while its own handler is running, so the handler must stay
        // alive until it returns.
        dispatcher->removeEventListener(self);
        dispatcher->addEventListenerWithFixedPriority(touchListener("added"), 1);
        return false;
    };
    self = dispatcher->addEventListenerWithFixedPriority(std::move(first), -1);
    later = node->addEventListener(touchListener("later"));
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    // The removed listener had not had its turn yet and is skipped. The added one has a later
    // priority but still waits for the next event, where it is the only one left.
    EXPECT_EQ(log, "firstb ");
    log.clear();
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    EXPECT_EQ(log, "addedb ");
}

TEST_F(EventTest, NodeMayRemoveItselfOrItsParentFromItsOwnTouchHandler) {
    Node* popup = add();
    Node* button = add(popup);
    auto l = touchListener("button", true, true);
    l->onTouchEnded = [&](const Touch& t) {
        log += "buttone ";
        // The handler goes on to read the touch and the button after its parent is gone, so both
        // must stay valid until it returns. The button must already report that it has stopped.
        popup->removeFromParent();
        log += std::to_string(static_cast<int>(t.location.x)) + " ";
        log += button->isRunning() ? "running " : "stopped ";
    };
    button->addEventListener(std::move(l));
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    dispatcher->dispatchTouchesEnded(touchAt(4, 1));
    step();
    // After a full frame a new touch finds no trace of the popup's listener, so the log stays as
    // it was.
    dispatcher->dispatchTouchesBegan(touchAt(1, 1));
    EXPECT_EQ(log, "buttonb buttone 4 stopped ");
    EXPECT_TRUE(scene_->getChildren().empty());
}

}  // namespace
