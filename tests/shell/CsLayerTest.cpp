// CsLayer and the popup conventions: presses reach callback_btn, the back key is left to an open
// popup, and the dimmer under a popup.
#include <gtest/gtest.h>

#include <vector>

#include "ShellFixture.h"
#include "engine/event.h"
#include "engine/listening_layer.h"
#include "engine/sprite.h"
#include "game/shell/CsLayer.h"
#include "game/shell/Popup.h"
#include "game/shell/SafeareaManager.h"

using engine::Node;
using shelltest::square;

namespace {

// Checks how button presses and the back key end up as tags in a screen, and how popups change
// that. The test screen logs each tag it is handed and the test dialog logs its own tag on a back
// key, so comparing the two logs shows who heard a press. The fixture hangs one screen in the
// scene, and dialogs open as its children.
class Screen : public CsLayer {
  public:
    void callback_btn(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

class Dialog : public engine::ListeningLayer {
  public:
    // Keeps a reference to the caller's list, so that list must outlive every key press the dialog
    // can hear.
    Dialog(std::vector<int>& heard, int tag) : heard_(heard), tag_(tag) {}
    void onBackKey() override { heard_.push_back(tag_); }

  private:
    std::vector<int>& heard_;
    int tag_;
};

class CsLayerTest : public shelltest::ShellTest {
  protected:
    Screen* screen() {
        // Made on first use, because the scene exists only after SetUp; the scene owns it and this
        // pointer only borrows.
        if (!screen_) screen_ = scene_->addChild(std::make_unique<Screen>());
        return screen_;
    }
    // A stand-in for a choice dialog: a popup at its z-order and tag that takes the back key.
    Node* openDialog(int tag, std::vector<int>& heard) {
        return popup::open(*screen(), std::make_unique<Dialog>(heard, tag), tag);
    }
    Screen* screen_ = nullptr;
};

TEST_F(CsLayerTest, PressesAndTheBackKeyReachCallbackBtn) {
    Node* button = screen()->addChild(square({100, 100}));
    screen()->buttons().add(button, 5);
    driver->tap(100, 100);
    // Misses on purpose: the button covers 50 to 150 on both axes, so this tap adds no tag.
    driver->tap(300, 300);
    driver->pressBack();
    EXPECT_EQ(screen()->tags, (std::vector<int>{5, CsLayer::kTagBackKey}));
}

TEST_F(CsLayerTest, BackKeyIsLeftToTheDialogOnTop) {
    std::vector<int> dialogHeard;
    Node* dialog = openDialog(101, dialogHeard);
    driver->pressBack();
    EXPECT_TRUE(screen()->tags.empty());
    EXPECT_EQ(dialogHeard, std::vector<int>{101});

    // With the dialog closed the screen hears the key again.
    dialog->removeFromParent();
    driver->pressBack();
    EXPECT_EQ(screen()->tags, std::vector<int>{CsLayer::kTagBackKey});
    EXPECT_EQ(dialogHeard, std::vector<int>{101});
}

TEST_F(CsLayerTest, PopupSitsAtZ100AndIsDetectedByItsTagRange) {
    for (int tag : {99, 100, 120, 121}) {
        SCOPED_TRACE(tag);
        Node* child = popup::open(*screen(), std::make_unique<Node>(), tag);
        EXPECT_EQ(child->getLocalZOrder(), 100);
        EXPECT_EQ(popup::hasOpenPopup(*screen()), tag >= 100 && tag <= 120);
        // Without this, the popup tagged 120 would still be found when 121 is tried.
        screen()->removeAllChildren();
    }
}

TEST_F(CsLayerTest, DimmerIsABlackScreenScaledByTheBackgroundScale) {
    SafeareaManager::getInstance()->setBgScale({1.5f, 2});
    Node* layer = scene_->addChild(std::make_unique<Node>());
    engine::Sprite* dimmer = popup::addDimmer(*layer);
    // The manager is shared by the whole process, so the scale is put back before an assertion can
    // end the test.
    SafeareaManager::getInstance()->setBgScale({1, 1});

    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getLocalZOrder(), 0);
    EXPECT_EQ(dimmer->getColor(), engine::Color3B::kBlack);
    EXPECT_EQ(dimmer->getOpacity(), 165);
    // 480 x 800 scaled by 1.5 and 2 gives 720 x 1600; centred on (240, 400), it starts at 240 -
    // 360 = -120 and 400 - 800 = -400.
    EXPECT_EQ(dimmer->getBoundingBox(), (engine::Rect{-120, -400, 720, 1600}));
}

}  // namespace
