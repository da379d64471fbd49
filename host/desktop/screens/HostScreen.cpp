// HostScreen: the backdrop, the panel, its texts and buttons, and the listeners that keep
// touches and keys from the game while the screen is open.
#include "host/desktop/screens/HostScreen.h"

#include <algorithm>
#include <limits>

#include "engine/director.h"
#include "game/storage/PausableRound.h"

namespace {

// Builds a modal panel over the running scene and routes input to it. The constructor lays out
// backdrop, panel and header; subclasses then add texts and buttons in panel coordinates. Entering
// the scene registers three listeners and pauses a round found among the siblings, and leaving
// undoes both. A button's index in buttons_ links it to focus_, so touches, the key focus and
// pressButton() all reach the same action. Buttons belong in the constructor, before any touch,
// because pressed_ points into that vector and growing it may move the elements.
constexpr engine::Size kDesign{480, 800};
constexpr int kBackdropOpacity = 165;
// Before every listener of the game, so the keys this screen stops reach none of them.
constexpr int kListenerPriority = std::numeric_limits<int>::min() + 1;

// Not owned. The latest onEnter() sets it, and onExit() clears it when it still points to the
// screen that is leaving.
HostScreen* g_current = nullptr;

}  // namespace

engine::Node* HostScreen::runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

HostScreen* HostScreen::current() {
    return g_current;
}

HostScreen::HostScreen(std::string name, engine::Size panelSize, std::string_view title) {
    setName(std::move(name));
    backdrop_ = addChild(
        engine::LayerColor::create({0, 0, 0, kBackdropOpacity}, kDesign.width, kDesign.height));
    auto panel = engine::LayerColor::create(kPanelColor, panelSize.width, panelSize.height);
    // Positions are lower-left corners: a panel of 420 by 440 lands at x = 30, y = 180.
    panel->setPosition((kDesign.width - panelSize.width) / 2,
                       (kDesign.height - panelSize.height) / 2);
    panel_ = addChild(std::move(panel), 1);
    // addBox() attaches to panel_, so the header has to wait until panel_ is set.
    addBox({0, panelSize.height - kHeaderHeight, panelSize.width, kHeaderHeight}, kHeaderColor);
    auto heading = engine::Label::createWithSystemFont(
        title, "", 24, {panelSize.width - 32, kHeaderHeight}, engine::TextHAlignment::Left,
        engine::TextVAlignment::Center);
    heading->setTextColor({255, 255, 255, 255});
    heading->setAnchorPoint({0, 0});
    heading->setPosition(16, panelSize.height - kHeaderHeight);
    panel_->addChild(std::move(heading), 2);
}

void HostScreen::onDesignSize(engine::Size design) {
    // A design 800 wide gives a margin of 160: the screen moves right by 160 and the backdrop back
    // by 160, so it spans 0 to 800. A design narrower than 480 keeps the margin at 0.
    const float width = std::max(design.width, kDesign.width);
    const float margin = (width - kDesign.width) / 2;
    setPositionX(margin);
    backdrop_->setPositionX(-margin);
    backdrop_->setContentSize({width, kDesign.height});
}

void HostScreen::close() {
    // Without a parent, as before the screen is shown, closing does nothing.
    if (getParent() != nullptr) removeFromParent();
}

PausableRound* HostScreen::roundBelow() const {
    if (getParent() == nullptr) return nullptr;
    // The first sibling that is a PausableRound counts, whatever its z order; the cast skips all
    // other nodes.
    for (engine::Node* sibling : getParent()->getChildren()) {
        if (auto* round = dynamic_cast<PausableRound*>(sibling)) return round;
    }
    return nullptr;
}

void HostScreen::onEnter() {
    engine::Layer::onEnter();
    g_current = this;
    // A screen over a round covers it: the round's clock waits until the screen closes.
    if (PausableRound* round = roundBelow()) {
        round->pauseGame();
        pausedRound_ = true;
    }
    auto touches = std::make_unique<engine::EventListenerTouchOneByOne>();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](const engine::Touch& touch) {
        pressed_ = buttonAt(touch.getLocation());
        // The touch is claimed even when it hits no button, so a tap on the bare backdrop is
        // swallowed as well.
        return true;
    };
    touches->onTouchEnded = [this](const engine::Touch& touch) {
        ScreenButton* released = buttonAt(touch.getLocation());
        ScreenButton* pressed = pressed_;
        // Cleared before the action runs, since the action may close the screen. A touch that ends
        // off the button it began on runs nothing.
        pressed_ = nullptr;
        if (released != nullptr && released == pressed && released->action) released->action();
    };
    touches->onTouchCancelled = [this](const engine::Touch&) { pressed_ = nullptr; };
    auto keys = std::make_unique<engine::EventListenerKeyboard>();
    // Presses are just stopped; the screen acts on the release.
    keys->onKeyPressed = [](engine::KeyCode) {
        engine::EventDispatcher::getInstance()->stopPropagation();
    };
    keys->onKeyReleased = [this](engine::KeyCode key) {
        engine::EventDispatcher::getInstance()->stopPropagation();
        // In a text field Space is typed, not a press.
        if (!(takesText() && key == engine::KeyCode::Space) && focus_.onKey(key)) return;
        if (key == engine::KeyCode::Back) onBack();
        if (key == engine::KeyCode::Enter) onConfirm();
        // Y and N answer too, unless they are being typed into a text field.
        if (takesText()) return;
        if (key == engine::KeyCode::Yes) onConfirm();
        if (key == engine::KeyCode::No) onBack();
    };
    engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
    touchListener_ =
        dispatcher->addEventListenerWithFixedPriority(std::move(touches), kListenerPriority);
    keyListener_ =
        dispatcher->addEventListenerWithFixedPriority(std::move(keys), kListenerPriority);
    // A right or middle click on the screen must not reach a cell below it either.
    auto clicks = std::make_unique<engine::EventListenerClick>();
    clicks->onClick = [](engine::MouseButton, engine::Vec2) { return true; };
    clickListener_ =
        dispatcher->addEventListenerWithFixedPriority(std::move(clicks), kListenerPriority);
}

void HostScreen::onExit() {
    engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
    // The touch and key listeners capture this, so they must be gone before the screen is.
    dispatcher->removeEventListener(touchListener_);
    dispatcher->removeEventListener(keyListener_);
    dispatcher->removeEventListener(clickListener_);
    touchListener_ = keyListener_ = clickListener_ = nullptr;
    pressed_ = nullptr;
    if (g_current == this) g_current = nullptr;
    if (pausedRound_) {
        pausedRound_ = false;
        // The round is looked up again rather than remembered, so one that has left the scene
        // meanwhile is not touched. The lookup needs a parent, so this depends on running while
        // the screen is still attached.
        if (PausableRound* round = roundBelow()) round->resumeGame();
    }
    engine::Layer::onExit();
}

bool HostScreen::pressButton(std::string_view text) {
    for (ScreenButton& button : buttons_) {
        // Of several buttons with the same text the first one added answers. A match without an
        // action still counts as found.
        if (button.text != text) continue;
        if (button.action) button.action();
        return true;
    }
    return false;
}

engine::Label* HostScreen::addText(std::string_view text, engine::Vec2 topLeft, float size,
                                   engine::Color4B color, float width,
                                   engine::TextHAlignment align) {
    auto label = engine::Label::createWithSystemFont(text, "", size, {width, 0}, align);
    label->setTextColor(color);
    label->setAnchorPoint({0, 1});
    label->setPosition(topLeft);
    return panel_->addChild(std::move(label), 2);
}

void HostScreen::addButton(std::string_view text, engine::Vec2 centre, engine::Size size,
                           bool primary, std::function<void()> action) {
    // Turns the centre into a corner: centre {210, 36} with size {160, 48} gives the origin {130,
    // 12}.
    engine::LayerColor* face =
        addBox({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height},
               primary ? kPrimaryColor : kSecondaryColor);
    auto label = engine::Label::createWithSystemFont(
        text, "", 20, size, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setTextColor({255, 255, 255, 255});
    label->setAnchorPoint({0, 0});
    face->addChild(std::move(label));
    // The size before push_back is the index this button is about to get. Taken afterwards it
    // would be one too high, and runButton() would run the next button's action or none.
    focus_.add(face, static_cast<int>(buttons_.size()));
    buttons_.push_back({std::string(text), face, std::move(action)});
}

void HostScreen::runButton(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    // A copy: the action may close and free this screen.
    const std::function<void()> action = buttons_[static_cast<size_t>(index)].action;
    if (action) action();
}

engine::LayerColor* HostScreen::addBox(engine::Rect rect, engine::Color4B color) {
    auto box = engine::LayerColor::create(color, rect.size.width, rect.size.height);
    box->setPosition(rect.origin);
    // Boxes share z 1 and texts use z 2, so text stays above boxes, while overlapping boxes depend
    // on the order they are added in.
    return panel_->addChild(std::move(box), 1);
}

HostScreen::ScreenButton* HostScreen::buttonAt(engine::Vec2 point) {
    for (ScreenButton& button : buttons_) {
        // Converting into the face's own space accounts for the panel's offset and for the shift
        // made by onDesignSize().
        const engine::Vec2 local = button.face->convertToNodeSpace(point);
        const engine::Size size = button.face->getContentSize();
        if (engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return &button;
    }
    return nullptr;
}
