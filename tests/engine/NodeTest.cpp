// Node tree: drawing order, tags and names, transforms, bounding boxes, conversions, opacity and
// lifecycle with deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine_fixture.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Builds small node trees, mostly under the fixture's running scene, and compares what they report
// with values worked out by hand. The lifecycle tests hang logging nodes in the tree that append
// to one shared string list on entering, exiting and destruction, so a single comparison checks
// both the calls and their order. Removing a node detaches it at once but leaves it alive, which
// is why raw pointers are still read after a removal. A frame step then destroys it, and the tests
// step before they look for destructor entries.
class NodeTest : public enginetest::EngineTest {};

// Records lifecycle calls into a shared log.
class LoggingNode : public Node {
  public:
    // The log is borrowed and written to from the destructor too, so it must outlive the node,
    // including one removed and still waiting for destruction.
    LoggingNode(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    ~LoggingNode() override { log_->push_back("~" + name_); }
    // The base hook is not called here, yet the tests expect children to enter and isRunning() to
    // be true, so neither may depend on an override calling the base.
    void onEnter() override { log_->push_back("enter " + name_); }
    void onExit() override { log_->push_back("exit " + name_); }

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = add();
    struct Case {
        const char* name;
        int z;
    };
    // The z values -1, 0 and 2 form the groups b e, a d and c, each in order of arrival, which
    // gives "beadc".
    const Case cases[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}};
    for (const Case& c : cases) {
        parent->addChild(std::make_unique<Node>(), c.z)->setName(c.name);
    }
    auto names = [&] {
        std::string out;
        for (Node* child : parent->getChildren()) out += child->getName();
        return out;
    };
    EXPECT_EQ(names(), "beadc");
    // A changed z moves an existing child: -5 puts c before the -1 group, and the other four keep
    // their relative order.
    parent->getChildByName("c")->setLocalZOrder(-5);
    EXPECT_EQ(names(), "cbead");
}

TEST_F(NodeTest, FindsChildrenByTagAndName) {
    Node* parent = add();
    Node* tagged = parent->addChild(std::make_unique<Node>(), 0, 105);
    tagged->setName("popup");
    EXPECT_EQ(parent->getChildByTag(105), tagged);
    EXPECT_EQ(parent->getChildByName("popup"), tagged);
    EXPECT_EQ(parent->getChildByTag(-1), nullptr);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByTag(105);
    EXPECT_EQ(parent->getChildByTag(105), nullptr);
    // The child leaves the list immediately; no frame has to pass, unlike its destruction.
    EXPECT_TRUE(parent->getChildren().empty());
}

// Rotation goes through floating-point trigonometry, so the edges are compared with a small
// tolerance rather than exactly.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // The expected boxes are in the parent's space. Centred and scaled, 40x20 becomes 80x10, and
    // the origin is 100-40=60, 200-5=195. A quarter turn swaps the sides to 20x40, with origin
    // 100-10=90, 200-20=180. Mirroring spans x from 60 to 100, so the origin moves left and the
    // width stays positive.
    const Case cases[] = {
        {"lower-left anchor", {0, 0}, 1, 1, 0, {100, 200, 40, 20}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {80, 190, 40, 20}},
        {"centred, scaled", {0.5f, 0.5f}, 2, 0.5f, 0, {60, 195, 80, 10}},
        {"centred, quarter turn", {0.5f, 0.5f}, 1, 1, 90, {90, 180, 20, 40}},
        {"negative scale mirrors", {0, 0}, -1, 1, 0, {60, 200, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh node outside any scene, so no transform carries over and the box
        // must be right without a running tree.
        Node node;
        node.setContentSize(Size{40, 20});
        node.setPosition(100, 200);
        node.setAnchorPoint(c.anchor);
        node.setScaleX(c.scaleX);
        node.setScaleY(c.scaleY);
        node.setRotation(c.rotation);
        expectRect(node.getBoundingBox(), c.expected);
    }
}

TEST_F(NodeTest, ConvertsBetweenWorldAndNodeSpace) {
    Node* outer = add();
    outer->setPosition(100, 100);
    outer->setScale(2);
    Node* inner = add(outer);
    inner->setContentSize(Size{10, 10});
    inner->setAnchorPoint(Vec2{0.5f, 0.5f});
    inner->setPosition(10, 0);
    inner->setRotation(90);  // clockwise: local +x points down in the world

    // The point (10,5) lies 5 to the right of the anchor at (5,5). The clockwise turn makes that
    // (0,-5), the position adds up to (10,-5), the outer scale doubles it to (20,-10), and the
    // outer position gives (120,90).
    const Vec2 world = inner->convertToWorldSpace(Vec2{10, 5});
    EXPECT_NEAR(world.x, 120, 1e-3);
    EXPECT_NEAR(world.y, 90, 1e-3);
    const Vec2 back = inner->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
}

TEST_F(NodeTest, OpacityCascadesOnlyFromCascadingAncestors) {
    Node* top = add();
    Node* middle = add(top);
    Node* leaf = add(middle);
    top->setOpacity(128);
    middle->setOpacity(128);
    leaf->setOpacity(255);
    // Both ancestors are at 128 but neither cascades yet, so the leaf shows its own 255.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    middle->setCascadeOpacityEnabled(true);
    // The middle node now passes on its own 128, but not the top's, because the top does not
    // cascade.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    top->setCascadeOpacityEnabled(true);
    // With both cascading the factors multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, EntersParentFirstAndExitsBeforeDeferredDestruction) {
    std::vector<std::string> log;
    auto parent = std::make_unique<LoggingNode>(&log, "p");
    parent->addChild(std::make_unique<LoggingNode>(&log, "c"));
    // The child was attached while its parent was off the scene and logged nothing then; joining
    // the running scene enters the whole subtree, parent first.
    Node* raw = scene_->addChild(std::move(parent));
    EXPECT_EQ(log, (std::vector<std::string>{"enter p", "enter c"}));
    EXPECT_TRUE(raw->getChildren().front()->isRunning());

    log.clear();
    raw->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit p", "exit c"}));
    EXPECT_FALSE(raw->isRunning());
    // Destruction happens within this step. The parent's destructor body runs before its members
    // are released, so "~p" precedes "~c".
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"exit p", "exit c", "~p", "~c"}));
}

// Removes a node (itself or an ancestor) from inside onEnter or onExit.
class RemovingNode : public LoggingNode {
  public:
    using LoggingNode::LoggingNode;
    // Borrowed pointers; null means that the hook removes nothing.
    Node* victimOnEnter = nullptr;
    Node* victimOnExit = nullptr;
    void onEnter() override {
        // Logging comes before the removal, so the node's own entry precedes any entries the
        // removal causes.
        LoggingNode::onEnter();
        if (victimOnEnter) victimOnEnter->removeFromParent();
    }
    void onExit() override {
        LoggingNode::onExit();
        if (victimOnExit) victimOnExit->removeFromParent();
    }
};

TEST_F(NodeTest, RemovalFromInsideEnterOrExitWaitsForTheWalkToFinish) {
    enum class Who { Self, Parent };
    struct Case {
        const char* what;
        Who who;
        bool onEnter;
        std::vector<std::string> expected;
    };
    // In the first case g still enters after c has asked to leave, and p stays in the scene, so it
    // has no exit entry. In the last case c is detached from p during p's exit, so it is destroyed
    // separately, and ahead of p.
    const Case cases[] = {
        {"child removes itself on entering",
         Who::Self,
         true,
         {"enter p", "enter c", "enter g", "exit c", "exit g", "~c", "~g"}},
        {"child removes its parent on entering",
         Who::Parent,
         true,
         {"enter p", "enter c", "enter g", "exit p", "exit c", "exit g", "~p", "~c", "~g"}},
        {"child removes itself on exiting",
         Who::Self,
         false,
         {"enter p", "enter c", "enter g", "exit p", "exit c", "exit g", "~c", "~g", "~p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        auto parent = std::make_unique<LoggingNode>(&log, "p");
        auto* child = parent->addChild(std::make_unique<RemovingNode>(&log, "c"));
        child->addChild(std::make_unique<LoggingNode>(&log, "g"));
        // Taken before the parent is moved into the scene; the move passes on ownership and the
        // address stays valid.
        Node* victim = c.who == Who::Self ? static_cast<Node*>(child) : parent.get();
        (c.onEnter ? child->victimOnEnter : child->victimOnExit) = victim;
        Node* p = scene_->addChild(std::move(parent));
        if (!c.onEnter) p->removeFromParent();
        // A step of zero seconds runs the deferred destruction without advancing time.
        step(0);
        EXPECT_EQ(log, c.expected);
        // In the first case p is still in the scene. It has to be destroyed before this
        // iteration's log goes out of scope, since its destructor writes there.
        scene_->removeAllChildren();
        step(0);
    }
}

TEST_F(NodeTest, NodeMayRemoveItsParentFromItsOwnCallback) {
    Node* parent = add();
    Node* child = add(parent);
    int calls = 0;
    child->schedule(
        [&](float) {
            ++calls;
            parent->removeFromParent();
            child->setPosition(1, 1);  // still alive until the end of the frame
        },
        0, "kill");
    // Three frames are stepped but one call is expected: removing the parent also ends the child's
    // schedule.
    step(1.f / 60, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scene_->getChildren().empty());
}

}  // namespace
