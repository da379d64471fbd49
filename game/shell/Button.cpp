// Button: construction from files or nodes, the pressed look, image replacement and the hit
// rectangle.
#include "game/shell/Button.h"

#include <string>

#include "engine/action.h"
#include "engine/sprite.h"

namespace {

// An empty name gives null without trying to load, which the callers use to mean "no image".
std::unique_ptr<engine::Node> imageFromFile(std::string_view file) {
    if (file.empty()) return nullptr;
    return engine::Sprite::create(file);
}

// Pressed look of a single-image button, node by node: tag 999 keeps its opacity, an untagged
// node dims to 130, and a node with a tag of 0 or more hides while pressed and takes its tag's low
// byte as its released opacity.
void applyPressedOpacity(engine::Node& node, bool pressed) {
    const int tag = node.getTag();
    // This test has to come first: 999 is also a tag of 0 or more, and the last line would hide
    // the node on a press and release it at opacity 231 (999 & 0xff).
    if (tag == Button::kTagKeepOpacity) return;
    if (tag < 0) {
        node.setOpacity(pressed ? 130 : 255);
        return;
    }
    // A node tagged 200 goes to 0 when pressed and back to 200 on release. Only the low byte
    // counts, so a tag of 300 would come back at 44.
    node.setOpacity(pressed ? 0 : static_cast<uint8_t>(tag & 0xff));
}

}  // namespace

std::unique_ptr<Button> Button::create(std::string_view normal, Callback callback) {
    return create(normal, std::string_view{}, std::move(callback));
}

std::unique_ptr<Button> Button::create(std::string_view normal, std::string_view click,
                                       Callback callback) {
    auto button = std::make_unique<Button>();
    if (!button->initWithFile(normal, click, std::move(callback))) return nullptr;
    return button;
}

std::unique_ptr<Button> Button::create(std::unique_ptr<engine::Node> normal, Callback callback) {
    return create(std::move(normal), nullptr, std::move(callback));
}

std::unique_ptr<Button> Button::create(std::unique_ptr<engine::Node> normal,
                                       std::unique_ptr<engine::Node> click, Callback callback) {
    auto button = std::make_unique<Button>();
    if (!button->initWithNode(std::move(normal), std::move(click), std::move(callback))) {
        return nullptr;
    }
    return button;
}

bool Button::initWithFile(std::string_view normal, std::string_view click, Callback callback) {
    auto normalImage = imageFromFile(normal);
    if (!normalImage) return false;
    // A pressed image that cannot be loaded is no failure: it arrives as null and the button works
    // as a single-image one.
    return initWithNode(std::move(normalImage), imageFromFile(click), std::move(callback));
}

bool Button::initWithNode(std::unique_ptr<engine::Node> normal, std::unique_ptr<engine::Node> click,
                          Callback callback) {
    if (!normal) return false;
    setImages(std::move(normal), std::move(click));
    callback_ = std::move(callback);
    return true;
}

// The button's child list owns the images; normal_ and click_ only point into it. The old children
// are therefore removed before the pointers are overwritten. New images start in the released
// state, even during a press.
void Button::setImages(std::unique_ptr<engine::Node> normal, std::unique_ptr<engine::Node> click) {
    if (normal_) removeChild(normal_);
    if (click_) removeChild(click_);
    normal_ = normal ? addChild(std::move(normal)) : nullptr;
    click_ = click ? addChild(std::move(click)) : nullptr;
    if (click_) click_->setVisible(false);
}

void Button::setClick(bool pressed) {
    if (click_) {
        if (normal_) normal_->setVisible(!pressed);
        click_->setVisible(pressed);
        return;
    }
    if (!normal_) return;
    applyPressedOpacity(*normal_, pressed);
    // Reaches the direct children of the normal image only; deeper nodes are not changed here.
    for (engine::Node* child : normal_->getChildren()) applyPressedOpacity(*child, pressed);
}

void Button::setSprite(std::string_view normal, std::string_view click) {
    // The new image is made before the old ones are touched, so a failed load can return with the
    // button unchanged.
    auto normalImage = imageFromFile(normal);
    if (!normalImage) return;
    setImages(std::move(normalImage), imageFromFile(click));
}

void Button::setButtonAction(std::unique_ptr<engine::Action> first,
                             std::unique_ptr<engine::Action> second) {
    // An action whose image is absent is dropped when the function returns.
    if (first && normal_) normal_->runAction(std::move(first));
    if (second && click_) click_->runAction(std::move(second));
}

void Button::swapButton() {
    if (!normal_ || !click_) return;
    normal_->setVisible(!normal_->isVisible());
    click_->setVisible(!click_->isVisible());
    // Exchanging the pointers after the visibility keeps the state: a released button still shows
    // normal_ and hides click_, now with the other picture, so the next setClick() works as
    // before.
    std::swap(normal_, click_);
}

engine::Rect Button::getRect() const {
    if (!normal_) return {};
    // The bounding box is in the button's coordinates, so the button's transform takes it to the
    // screen. The normal image is measured even while hidden, so a press does not change the hit
    // area.
    return getNodeToWorldTransform().apply(normal_->getBoundingBox());
}

void Button::callback() {
    if (callback_) callback_(this);
}
