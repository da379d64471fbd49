// Button: construction and its failures, the pressed look with and without a pressed image, image
// replacement and swapping, and the hit rectangle in screen coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "engine/image_file.h"
#include "engine/sprite.h"
#include "game/shell/Button.h"

using engine::Node;
using engine::Vec2;
using shelltest::square;

namespace {

// Writes a small PNG of the given size and returns its path.
std::string writeSquarePng(const std::string& name, int w, int h) {
    // The same name gives the same path, so images needed side by side must have different names.
    const auto path = std::filesystem::temp_directory_path() / ("minegrid_shell_" + name + ".png");
    // The pixel list starts empty and the loop appends four bytes per pixel, so a 40 x 20 image
    // holds 3200 bytes.
    engine::Texture::Pixels pixels{w, h, {}};
    for (int i = 0; i < w * h; ++i) pixels.rgba.insert(pixels.rgba.end(), {200, 50, 50, 255});
    (void)engine::writePng(pixels, path.string());
    return path.string();
}

class ButtonTest : public shelltest::ShellTest {};

TEST_F(ButtonTest, MissingNormalImageGivesNoButton) {
    const Button::Callback none;
    EXPECT_EQ(Button::create("", none), nullptr);
    EXPECT_EQ(Button::create("no/such/image.png", "", none), nullptr);
    EXPECT_EQ(Button::create(std::unique_ptr<Node>{}, none), nullptr);
    // A usable pressed image does not make up for a missing normal one.
    EXPECT_EQ(Button::create(std::unique_ptr<Node>{}, square({0, 0}), none), nullptr);

    // create returns only null on failure, so the button is built directly here to inspect what a
    // failed init leaves behind. The pressed file is readable, yet it must be neither kept nor
    // added as a child.
    Button button;
    EXPECT_FALSE(button.initWithFile("", writeSquarePng("pressed", 4, 4), none));
    EXPECT_EQ(button.getNormal(), nullptr);
    EXPECT_EQ(button.getClick(), nullptr);
    EXPECT_TRUE(button.getChildren().empty());
}

TEST_F(ButtonTest, FilesBecomeTheImagesWithThePressedOneHidden) {
    // Unequal sides make the content size check show that width and height come from the file in
    // the right order.
    const std::string normal = writeSquarePng("normal", 40, 20);
    const std::string pressed = writeSquarePng("pressed", 40, 20);

    auto single = Button::create(normal, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getClick(), nullptr);
    EXPECT_EQ(single->getNormal()->getContentSize(), (engine::Size{40, 20}));

    // An unreadable pressed image leaves the button with its normal image only.
    auto withMissingPressed = Button::create(normal, "no/such/image.png", nullptr);
    ASSERT_NE(withMissingPressed, nullptr);
    EXPECT_EQ(withMissingPressed->getClick(), nullptr);

    auto pair = Button::create(normal, pressed, nullptr);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->getClick(), nullptr);
    EXPECT_TRUE(pair->getNormal()->isVisible());
    EXPECT_FALSE(pair->getClick()->isVisible());
}

TEST_F(ButtonTest, SingleImagePressedLookFollowsTheTags) {
    auto face = square({0, 0});
    // The starting opacity of 77 differs from both 130 and 255, so a write to this child in either
    // state would show.
    Node* keep = face->addChild(std::make_unique<Node>(), 0, Button::kTagKeepOpacity);
    keep->setOpacity(77);
    Node* untagged = face->addChild(std::make_unique<Node>());
    // 0x1C8 is 456, too large for an 8-bit opacity. Its low byte, 0xC8, is the 200 expected on
    // release; while pressed this child goes to 0.
    Node* tagged = face->addChild(std::make_unique<Node>(), 0, 0x1C8);  // low byte 200
    Node* grandchild = untagged->addChild(std::make_unique<Node>());
    // Only ownership moves to the button. The nodes stay where they are, so the raw pointers taken
    // above remain valid.
    auto button = Button::create(std::move(face), nullptr);
    Node* normal = button->getNormal();

    struct Expect {
        bool pressed;
        uint8_t normal, keep, untagged, tagged;
    };
    // The third row presses again after a release, to show that the values come from the tags and
    // do not drift from one press to the next.
    for (const Expect& e : {Expect{true, 130, 77, 130, 0}, Expect{false, 255, 77, 255, 200},
                            Expect{true, 130, 77, 130, 0}}) {
        SCOPED_TRACE(e.pressed);
        button->setClick(e.pressed);
        EXPECT_EQ(normal->getOpacity(), e.normal);
        EXPECT_EQ(keep->getOpacity(), e.keep);
        EXPECT_EQ(untagged->getOpacity(), e.untagged);
        EXPECT_EQ(tagged->getOpacity(), e.tagged);
        EXPECT_EQ(grandchild->getOpacity(), 255);  // only direct children take the look
        EXPECT_TRUE(normal->isVisible());
    }
}

TEST_F(ButtonTest, PressedImageAndSwapExchangeTheRoles) {
    // The sizes 10 and 50 let the hit rectangle tell which image is the current face.
    auto button = Button::create(square({0, 0}, 10), square({0, 0}, 50), nullptr);
    Node* first = button->getNormal();
    Node* second = button->getClick();

    button->setClick(true);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // With a pressed image the look is a change of visibility, so the normal image is not dimmed
    // to 130 as a single one would be.
    EXPECT_EQ(first->getOpacity(), 255);
    // The swap starts from the released state, in which only the normal image is shown.
    button->setClick(false);

    button->swapButton();
    EXPECT_EQ(button->getNormal(), second);
    EXPECT_EQ(button->getClick(), first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_FLOAT_EQ(button->getRect().size.width, 50);  // the hit area follows the face

    auto single = Button::create(square({0, 0}), nullptr);
    Node* only = single->getNormal();
    // Without a second image there is nothing to exchange, and the button must not lose or hide
    // its only face.
    single->swapButton();
    EXPECT_EQ(single->getNormal(), only);
    EXPECT_TRUE(only->isVisible());
}

TEST_F(ButtonTest, SetSpriteReplacesBothImagesAndKeepsTheCallback) {
    int calls = 0;
    auto button = Button::create(square({0, 0}), square({0, 0}), [&](Button*) { ++calls; });
    const std::string wide = writeSquarePng("wide", 60, 10);

    button->setSprite(wide, "");
    EXPECT_EQ(button->getClick(), nullptr);
    EXPECT_EQ(button->getNormal()->getContentSize(), (engine::Size{60, 10}));
    // A count of one shows that both old images left the button's children, not just its pointers.
    // The empty second path means no pressed image.
    EXPECT_EQ(button->getChildren().size(), 1u);

    // A face that cannot be loaded keeps the current one.
    Node* face = button->getNormal();
    // The pressed path is readable, but a failed normal image rejects the whole replacement, so no
    // pressed image appears either.
    button->setSprite("no/such/image.png", wide);
    EXPECT_EQ(button->getNormal(), face);
    EXPECT_EQ(button->getClick(), nullptr);

    // Runs after one successful and one rejected replacement, so the callback has to survive both.
    button->callback();
    EXPECT_EQ(calls, 1);
}

// The left edge goes 0 + 5 = 5, doubled to 10, plus 100 gives 110. The lower edge goes -10 + 5 =
// -5, doubled to -10, plus 200 gives 190. The side of 20 doubles to 40.
TEST_F(ButtonTest, RectIsTheFaceInScreenCoordinates) {
    Node* parent = scene_->addChild(std::make_unique<Node>());
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto made = Button::create(square({10, 0}, 20), nullptr);
    made->setPosition(5, 5);
    Button* button = parent->addChild(std::move(made));

    // Face from (0, -10) to (20, 10) in the button, moved by (5, 5), doubled, moved by the parent.
    EXPECT_EQ(button->getRect(), (engine::Rect{110, 190, 40, 40}));
}

}  // namespace
