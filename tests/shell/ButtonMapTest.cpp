// ButtonMap: for each variant, which of overlapping nodes is pressed, the pressed look, the tag
// handed on, the point space and hit areas, and presses that leave their node and come back.
#include <gtest/gtest.h>

#include <optional>

#include "ShellFixture.h"
#include "game/shell/ButtonMap.h"

using engine::Node;
using engine::Vec2;
using shelltest::square;
using V = ButtonMap::Variant;

namespace {

// Each test registers square nodes from a shared layer in a ButtonMap built for one variant, then
// feeds points straight to touchBegan and touchEnded. The optional tag that comes back tells
// whether a press ran and for which node, while node opacities show the pressed look in between.
// Table-driven tests build a fresh map per case, since the variant is set at construction. The
// last test instead sends touches through the driver to the map's own listener.
class ButtonMapTest : public shelltest::ShellTest {
  protected:
    // Created on first use, because the scene exists only after SetUp. The scene owns the layer,
    // and `layer_` merely points to it.
    Node* layer() {
        if (!layer_) layer_ = scene_->addChild(std::make_unique<Node>());
        return layer_;
    }
    // The node covers 50 units to each side of `at`. Its one empty child lets a test see whether
    // the pressed look reaches children.
    Node* node(Vec2 at, int z = 0, int ownTag = -1) {
        Node* n = layer()->addChild(square(at), z, ownTag);
        n->addChild(std::make_unique<Node>());
        return n;
    }
    // An empty result means that no press ran; a tag of -1 is still a result.
    static std::optional<int> tap(ButtonMap& map, Vec2 at) {
        map.touchBegan(at);
        return map.touchEnded(at);
    }
    Node* layer_ = nullptr;
};

TEST_F(ButtonMapTest, OverlappingNodesArePickedByTheVariantsRule) {
    // `first` comes first in the map's address order but lies below `second`.
    struct Case {
        V variant;
        int expectedTag;  // map tags 2 (first) and 3 (second); own tags 7 and 8
    };
    // The point (210, 210) lies in both squares, 150..250 and 170..270. R, A and AScreen take the
    // higher z-order, so map tag 3. B and M take the first in map order, so 2. C picks the upper
    // node too but hands on that node's own tag, 8.
    const Case cases[] = {{V::R, 3}, {V::A, 3}, {V::AScreen, 3}, {V::B, 2}, {V::C, 8}, {V::M, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        Node* one = node({200, 200});
        Node* two = node({220, 220});
        // Allocation order says nothing about addresses, so the roles are assigned after both
        // nodes exist. std::less gives a total order even for pointers to unrelated objects.
        Node* first = std::less<Node*>{}(one, two) ? one : two;
        Node* second = first == one ? two : one;
        first->setTag(7);
        second->setTag(8);
        // Puts z-order and map order at odds, so the two picking rules give different answers.
        second->setLocalZOrder(1);
        ButtonMap map(c.variant, *layer());
        map.add(first, 2);
        map.add(second, 3);
        EXPECT_EQ(tap(map, {210, 210}), c.expectedTag);
        EXPECT_EQ(map.getPressedNode(), nullptr);
        layer()->removeAllChildren();
    }
}

TEST_F(ButtonMapTest, EqualZOrderKeepsTheFirstInMapOrder) {
    Node* one = node({200, 200});
    Node* two = node({220, 220});
    ButtonMap map(V::R, *layer());
    map.add(one, 2);
    map.add(two, 3);
    // Both nodes have z-order 0, so the expected tag depends on their addresses in this run.
    EXPECT_EQ(tap(map, {210, 210}), std::less<Node*>{}(one, two) ? 2 : 3);
}

TEST_F(ButtonMapTest, PressedLookDependsOnVariantAndTag) {
    struct Case {
        V variant;
        int tag;
        uint8_t nodeOpacity, childOpacity;
    };
    // R leaves tag 1 undimmed and A leaves tag 0 undimmed, whereas B still dims tag 1, and C and M
    // dim tag 0. B and C dim the node alone; the other dimmed rows include the child.
    const Case cases[] = {
        {V::R, 2, 100, 100}, {V::R, 1, 255, 255}, {V::A, 0, 255, 255}, {V::AScreen, 5, 100, 100},
        {V::B, 1, 100, 255}, {V::C, 0, 100, 255}, {V::M, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.variant) << " tag " << c.tag);
        Node* n = node({100, 100});
        Node* child = n->getChildren().front();
        ButtonMap map(c.variant, *layer());
        map.add(n, c.tag);
        map.touchBegan({100, 100});
        EXPECT_EQ(n->getOpacity(), c.nodeOpacity);
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        // C returns the node's own tag, which node() left at -1. The comparison still requires a
        // value, so a press that did not run would fail here.
        EXPECT_EQ(map.touchEnded({100, 100}), c.variant == V::C ? -1 : c.tag);
        EXPECT_EQ(n->getOpacity(), 255);
        EXPECT_EQ(child->getOpacity(), 255);
        layer()->removeAllChildren();
    }
}

TEST_F(ButtonMapTest, PanelWithTag1ClaimsThePressWithoutALook) {
    Node* panel = node({240, 300});
    ButtonMap map(V::A, *layer());
    map.add(panel, 1);
    EXPECT_EQ(map.getPressedTag(), 1);  // at rest

    map.touchBegan({240, 300});
    // The panel's tag equals A's rest tag, so getPressedTag gives 1 with or without a press. Only
    // the pressed node shows that the panel has claimed the touch.
    EXPECT_EQ(map.getPressedNode(), panel);
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(map.touchEnded({240, 300}), 1);
    EXPECT_EQ(map.getPressedTag(), 1);
    EXPECT_EQ(map.getRestTag(), 1);
    EXPECT_EQ(ButtonMap(V::R, *layer()).getRestTag(), 0);
}

TEST_F(ButtonMapTest, PointSpaceFollowsTheVariant) {
    layer()->setPosition(100, 0);
    Node* n = node({50, 50});  // covers 0..100 in the layer, 100..200 on the screen
    struct Case {
        V variant;
        Vec2 at;
        bool hit;
    };
    // A and B convert the point into the layer: 150 - 100 = 50, the node's centre, while 50
    // becomes -50 and misses. R and AScreen compare the point unconverted with 0..100, so 50 hits
    // and, for AScreen, 150 misses.
    const Case cases[] = {
        {V::A, {150, 50}, true},      {V::A, {50, 50}, false}, {V::AScreen, {150, 50}, false},
        {V::AScreen, {50, 50}, true}, {V::R, {50, 50}, true},  {V::B, {150, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.variant) << " at " << c.at.x);
        ButtonMap map(c.variant, *layer());
        map.add(n, 4);
        EXPECT_EQ(tap(map, c.at).has_value(), c.hit);
    }
}

TEST_F(ButtonMapTest, HitAreaIsBoundingBoxOrCentredRectangle) {
    // Anchored at its lower left: the bounding box covers 100..200 (scaled: 100..300), the centred
    // rectangle 50..150 whatever the scale.
    Node* n = node({100, 100});
    n->setAnchorPoint({0, 0});
    n->setScale(2);
    struct Case {
        V variant;
        Vec2 began, ended;
        bool runs;
    };
    // R tests the box 100..300 and B the rectangle 50..150. M uses the box when the touch begins
    // and the rectangle when it ends: 250 to 140 passes both, 250 to 250 fails at the end, and 60
    // to 60 fails at the start.
    const Case cases[] = {
        {V::R, {250, 250}, {250, 250}, true}, {V::R, {60, 60}, {60, 60}, false},
        {V::B, {60, 60}, {140, 140}, true},   {V::B, {250, 250}, {250, 250}, false},
        {V::M, {250, 250}, {140, 140}, true}, {V::M, {250, 250}, {250, 250}, false},
        {V::M, {60, 60}, {60, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.variant) << " " << c.began.x << "→" << c.ended.x);
        ButtonMap map(c.variant, *layer());
        map.add(n, 2);
        map.touchBegan(c.began);
        EXPECT_EQ(map.touchEnded(c.ended).has_value(), c.runs);
    }
}

TEST_F(ButtonMapTest, OnlyTheReferenceFormSkipsInvisibleNodes) {
    Node* n = node({100, 100});
    n->setVisible(false);
    for (V variant : {V::R, V::A}) {
        ButtonMap map(variant, *layer());
        map.add(n, 2);
        EXPECT_EQ(tap(map, {100, 100}).has_value(), variant == V::A);
    }
}

TEST_F(ButtonMapTest, PressLeavesAndComesBackThroughTheListener) {
    auto* screen = scene_->addChild(std::make_unique<Node>());
    Node* n = screen->addChild(square({100, 100}), 0);
    ButtonMap map(V::R, *screen);
    map.add(n, 2);
    std::vector<int> presses;
    // The callback records -1 if it is given a node other than `n`. It refers to locals of this
    // test, so no touch may be sent once the body has ended.
    screen->addEventListener(map.makeTouchListener(
        [&](int tag, Node* node) { presses.push_back(node == n ? tag : -1); }));

    driver->touchDown(0, {100, 100});
    EXPECT_EQ(n->getOpacity(), 100);
    driver->touchMove(0, {300, 300});
    EXPECT_EQ(n->getOpacity(), 255);
    // Leaving the node removes only the look. The press keeps its node, which is what lets the
    // finger come back.
    EXPECT_EQ(map.getPressedNode(), n);
    driver->touchUp(0, {300, 300});
    EXPECT_TRUE(presses.empty());

    driver->touchDown(0, {100, 100});
    driver->touchMove(0, {300, 300});
    // (120, 80) is inside 50..150 on both axes but off the starting point, so coming back needs
    // only the hit area.
    driver->touchMove(0, {120, 80});
    EXPECT_EQ(n->getOpacity(), 100);
    driver->touchUp(0, {120, 80});
    EXPECT_EQ(presses, std::vector<int>{2});
    EXPECT_EQ(n->getOpacity(), 255);
}

}  // namespace
