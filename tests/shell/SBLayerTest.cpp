// SBLayer and SBPopup: which of overlapping buttons a touch presses, presses that leave and come
// back, the touch-processing flag, swallowing, and the back key with nested popups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/event.h"
#include "game/shell/Button.h"
#include "game/shell/SBLayer.h"
#include "game/shell/SBPopup.h"

using engine::Node;
using engine::Vec2;
using shelltest::square;

namespace {

// Records the tags its callback_btn receives; the buttons it makes record their names.
template <class Base>
class Recording : public Base {
  public:
    void callback_btn(Button*, TAG_BTN tag) override {
        tags.push_back(static_cast<int>(tag));
        if (log) log->push_back(id + ":" + std::to_string(static_cast<int>(tag)));
        if (closeOnBack && tag == TAG_BTN::BACK) this->removeFromParent();
    }
    // A 100 x 100 button centred at `at`, added under `parent` and to the list.
    Button* button(Node* parent, const std::string& name, Vec2 at, int z = 0) {
        auto made = Button::create(shelltest::square({0, 0}),
                                   [this, name](Button*) { pressed.push_back(name); });
        made->setPosition(at);
        Button* b = parent->addChild(std::move(made), z);
        this->addButton(b);
        return b;
    }
    std::vector<int> tags;
    std::vector<std::string> pressed;
    bool closeOnBack = false;
    // Outlives popups that close themselves.
    std::vector<std::string>* log = nullptr;
    std::string id;
};
using Layer = Recording<SBLayer>;
using Popup = Recording<SBPopup>;

class SBLayerTest : public shelltest::ShellTest {
  protected:
    template <class T>
    T* add(Node* parent, int z = 0, int tag = -1) {
        return parent->addChild(std::make_unique<T>(), z, tag);
    }
};

TEST_F(SBLayerTest, OverlappingButtonsPressTheHighestRanked) {
    // Two buttons over the same point; a is listed first. Global z-order decides, then the
    // local z-order plus 10000 x the parent's, then the order of the list.
    struct Case {
        const char* name;
        float globalA, globalB;
        int zA, zB;            // the buttons' local z-orders
        int parentA, parentB;  // local z-orders of their holders inside the layer
        const char* expected;
    };
    const Case cases[] = {
        {"higher global wins", 0, 1, 5, 0, 0, 0, "b"},
        {"global is truncated", 1.2f, 1.9f, 1, 0, 0, 0, "a"},
        {"higher local z wins", 0, 0, 1, 0, 0, 0, "a"},
        {"parent weighs 10000", 0, 0, 0, 9999, 1, 0, "a"},
        {"equal score keeps the first", 0, 0, 3, 3, 0, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* layer = add<Layer>(scene_);
        Button* a = layer->button(add<Node>(layer, c.parentA), "a", {200, 200}, c.zA);
        Button* b = layer->button(add<Node>(layer, c.parentB), "b", {220, 220}, c.zB);
        a->setGlobalZOrder(c.globalA);
        b->setGlobalZOrder(c.globalB);

        driver->touchDown(0, {210, 210});
        EXPECT_EQ(a->getNormal()->getOpacity(), c.expected == std::string("a") ? 130 : 255);
        EXPECT_EQ(b->getNormal()->getOpacity(), c.expected == std::string("b") ? 130 : 255);
        driver->touchUp(0, {210, 210});
        EXPECT_EQ(layer->pressed, std::vector<std::string>{c.expected});
        layer->removeFromParent();
        driver->step();
    }
}

TEST_F(SBLayerTest, PopupRanksButtonsHeldAtThePopupZOrderByTheirOwnZOrder) {
    // In a layer the holder at z-order 100 lifts its button far above the other; in a popup
    // that term is left out and the button's own z-order decides.
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup);
        Node* host = popup ? static_cast<Node*>(add<Popup>(scene_)) : add<Layer>(scene_);
        auto make = [&](Node* parent, const char* name, Vec2 at, int z) {
            return popup ? static_cast<Popup*>(host)->button(parent, name, at, z)
                         : static_cast<Layer*>(host)->button(parent, name, at, z);
        };
        make(add<Node>(host, 100), "held", {200, 200}, 0);
        make(host, "direct", {220, 220}, 1);
        driver->tap(210, 210);
        const auto& pressed =
            popup ? static_cast<Popup*>(host)->pressed : static_cast<Layer*>(host)->pressed;
        EXPECT_EQ(pressed, std::vector<std::string>{popup ? "direct" : "held"});
        host->removeFromParent();
        driver->step();
    }
}

TEST_F(SBLayerTest, PressFollowsTheFingerAndRunsOnlyWhenLiftedInside) {
    auto* layer = add<Layer>(scene_);
    Button* button = layer->button(layer, "ok", {100, 100});

    driver->touchDown(0, {100, 100});
    driver->touchMove(0, {300, 300});
    EXPECT_EQ(button->getNormal()->getOpacity(), 255);
    driver->touchUp(0, {300, 300});
    EXPECT_TRUE(layer->pressed.empty());
    EXPECT_EQ(takeButtonSounds(), 0);

    driver->touchDown(0, {100, 100});
    driver->touchMove(0, {300, 300});
    driver->touchMove(0, {110, 90});
    EXPECT_EQ(button->getNormal()->getOpacity(), 130);
    driver->touchUp(0, {110, 90});
    EXPECT_EQ(layer->pressed, std::vector<std::string>{"ok"});
    EXPECT_EQ(button->getNormal()->getOpacity(), 255);
    // The sound is the screen's to play (in its callback), so the list plays none itself.
    EXPECT_EQ(takeButtonSounds(), 0);

    // An invisible button is not pressed.
    button->setVisible(false);
    driver->tap(100, 100);
    EXPECT_EQ(layer->pressed.size(), 1u);
}

TEST_F(SBLayerTest, TouchProcessingFlagTellsWhetherTheLastTouchHitAButton) {
    auto* layer = add<Layer>(scene_);
    Button* button = layer->button(layer, "ok", {100, 100});
    EXPECT_FALSE(layer->isTouchProcessing());

    driver->touchDown(0, {100, 100});
    EXPECT_TRUE(layer->isTouchProcessing());
    layer->cancelTouch();
    EXPECT_FALSE(layer->isTouchProcessing());
    EXPECT_EQ(button->getNormal()->getOpacity(), 255);
    driver->touchUp(0, {100, 100});
    EXPECT_TRUE(layer->pressed.empty());  // the cancelled press no longer runs

    driver->tap(100, 100);
    EXPECT_TRUE(layer->isTouchProcessing());  // an ended touch leaves it
    driver->tap(400, 700);
    EXPECT_FALSE(layer->isTouchProcessing());
}

TEST_F(SBLayerTest, LayerPassesTouchesOnAndPopupSwallowsThemAll) {
    int below = 0;
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    listener->onTouchBegan = [&](const engine::Touch&) { return ++below, true; };
    add<Node>(scene_, -1)->addEventListener(std::move(listener));

    auto* layer = add<Layer>(scene_);
    layer->button(layer, "ok", {100, 100});
    driver->tap(100, 100);
    EXPECT_EQ(below, 1);

    auto* popup = add<Popup>(scene_, 100, 101);
    driver->tap(100, 100);  // on the layer's button, but under the popup
    driver->tap(400, 700);  // on nothing
    EXPECT_EQ(below, 1);
    EXPECT_EQ(layer->pressed.size(), 1u);
    EXPECT_FALSE(popup->isTouchProcessing());
}

TEST_F(SBLayerTest, BackKeyReachesOnlyTheNewestPopup) {
    std::vector<std::string> log;
    auto open = [&](auto* node, const char* id) {
        node->log = &log;
        node->id = id;
        node->closeOnBack = true;
        return node;
    };
    open(add<Layer>(scene_), "layer")->closeOnBack = false;
    driver->pressBack();
    EXPECT_EQ(log, std::vector<std::string>{"layer:1"});

    open(add<Popup>(scene_, 100, 101), "older");
    open(add<Popup>(scene_, 100, 102), "newer");

    // The newest closes; the same key must reach neither the older popup nor the layer.
    log.clear();
    driver->pressBack();
    EXPECT_EQ(log, std::vector<std::string>{"newer:1"});

    driver->pressBack();
    driver->pressBack();
    EXPECT_EQ(log, (std::vector<std::string>{"newer:1", "older:1", "layer:1"}));
}

TEST_F(SBLayerTest, KeysTheyHearGoNoFurther) {
    // A screen of another kind under an SBPopup, and a fixed-priority listener after an
    // SBLayer: neither hears a release the SB layer or popup heard.
    int screenReleases = 0, laterReleases = 0;
    auto counter = [](int& count) {
        auto keys = std::make_unique<engine::EventListenerKeyboard>();
        keys->onKeyReleased = [&count](engine::KeyCode) { ++count; };
        return keys;
    };
    add<Node>(scene_)->addEventListener(counter(screenReleases));
    auto* popup = add<Popup>(scene_, 100, 101);
    driver->pressBack();
    EXPECT_EQ(popup->tags, std::vector<int>{1});
    EXPECT_EQ(screenReleases, 0);
    popup->removeFromParent();
    driver->pressBack();
    EXPECT_EQ(screenReleases, 1) << "with the popup gone the screen hears the key";

    auto* layer = add<Layer>(scene_, 1);
    engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        counter(laterReleases), 1);
    driver->pressBack();
    EXPECT_EQ(layer->tags, std::vector<int>{1});
    EXPECT_EQ(laterReleases, 0);
    EXPECT_EQ(screenReleases, 1) << "drawn below the layer";
}

TEST_F(SBLayerTest, PopupOpenedAfterAnOlderOneClosedStillGetsTheBackKey) {
    auto* first = add<Popup>(scene_, 100, 101);
    auto* second = add<Popup>(scene_, 100, 102);
    first->removeFromParent();  // closed out of order
    auto* third = add<Popup>(scene_, 100, 103);

    driver->pressBack();
    EXPECT_EQ(third->tags, std::vector<int>{1});
    EXPECT_TRUE(second->tags.empty());
}

}  // namespace
