// AgreeScene: the two text panels, the check boxes and the acceptance.
#include "game/consent/AgreeScene.h"

#include <cstdio>
#include <utility>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "game/consent/GdprManager.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"

namespace {

// Builds a screen of two scrolling texts with a check box each, and leaves it once both boxes are
// ticked. The constructor reads the texts and registers the touch and wheel listeners, then build
// places panels and boxes, so create has to run both. A tap arrives through buttons_ as a tag,
// callback_btn flips the matching box, and checkAgree stores the acceptance and picks the next
// scene. The Panel and CheckBox records hold plain pointers to nodes that the scene tree owns.
constexpr engine::Color3B kBackground{40, 40, 40};
constexpr engine::Size kPanelSize{480, 300};
constexpr float kPanelOffsetY = 250;
constexpr float kLowerPanelY = 250;
// The panel less a margin of 13 on each side: 480 - 26 = 454 and 300 - 26 = 274. It has to change
// together with kPanelSize and kScrollAt.
constexpr engine::Size kScrollSize{454, 274};
constexpr engine::Vec2 kScrollAt{13, 13};
// Design units the text moves per wheel notch: about two lines.
constexpr float kWheelStep = 40.f;
constexpr float kTextSize = 20;
constexpr float kTextWidth = 454;
// Both boxes sit 50 below their panel's lower edge: in a window 800 high the upper panel is
// centred at 650 and ends at 500, the lower one is centred at 250 and ends at 100.
constexpr engine::Vec2 kTermsBoxAt{240, 450};
constexpr engine::Vec2 kUserBoxAt{240, 50};
constexpr engine::Vec2 kTickAt{50, 35};
constexpr int kBoxZOrder = 10;

}  // namespace

std::unique_ptr<engine::Scene> AgreeScene::createScene() {
    auto scene = std::make_unique<engine::Scene>();
    auto layer = create();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    layer->setScaleX(scale.x);
    layer->setScaleY(scale.y);
    scene->addChild(std::move(layer));
    return scene;
}

std::unique_ptr<AgreeScene> AgreeScene::create() {
    std::unique_ptr<AgreeScene> layer(new AgreeScene());
    layer->build();
    return layer;
}

AgreeScene::AgreeScene() {
    // A missing or unreadable file leaves no texts: the panels show empty labels.
    engine::Result<engine::PlistValue> read = engine::readPlistFile(kTextsFile);
    // Only a dictionary is kept, because addPanel looks its texts up by key.
    if (read && read->isDict()) texts_ = std::move(read).value();
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
    // The wheel scrolls the text under the pointer, as a drag does.
    auto wheel = std::make_unique<engine::EventListenerWheel>();
    wheel->onScroll = [this](engine::Vec2 at, float notches) { return scrollByWheel(at, notches); };
    addEventListener(std::move(wheel));
}

void AgreeScene::build() {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    auto background = engine::Sprite::createWithColor(kBackground, {480, 800});
    background->setPosition(window.width / 2, window.height / 2);
    const engine::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    // The layer already carries the screen scale when made by createScene, so this scale
    // multiplies with it.
    background->setScaleX(bgScale.x);
    background->setScaleY(bgScale.y);
    addChild(std::move(background));

    panels_[0] = addPanel({window.width / 2, window.height / 2 + kPanelOffsetY}, "agree_content_%d",
                          kTermsParagraphs);
    termsBox_ = addCheckBox(kTermsBoxAt, kTagTermsBox);
    panels_[1] = addPanel({window.width / 2, kLowerPanelY}, "user_content_%d", kUserParagraphs);
    userBox_ = addCheckBox(kUserBoxAt, kTagUserBox);
}

AgreeScene::Panel AgreeScene::addPanel(engine::Vec2 at, const char* format, int count) {
    std::unique_ptr<engine::Node> panel = engine::NineSliceSprite::create(kPanelFile);
    // A plain node stands in for an unreadable panel picture, so the scroll view still has a
    // parent of the right size and place.
    if (!panel) panel = std::make_unique<engine::Node>();
    panel->setContentSize(kPanelSize);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(at);
    engine::Node* placed = addChild(std::move(panel));

    // Built from the last paragraph up, so the first one ends at the top.
    auto texts = std::make_unique<engine::Layer>();
    Panel made;
    // Serves both as the bottom edge of the next label and as the total so far. With two
    // paragraphs 50 and 30 high, number 1 goes to 0, number 0 to 30, and the text ends up 80 high.
    float height = 0;
    for (int number = count - 1; number >= 0; --number) {
        char key[32];
        std::snprintf(key, sizeof key, format, number);
        auto label = engine::Label::createWithSystemFont(
            texts_[key].asString(), "", kTextSize, {kTextWidth, 0}, engine::TextHAlignment::Left);
        label->setTextColor({0, 0, 0, 255});
        label->setAnchorPoint({0.5f, 0.f});
        label->setPosition(kTextWidth / 2, height);
        height += label->getContentSize().height;
        // Overwritten on each pass, so it ends as paragraph 0, the topmost label.
        made.lastLabel = texts->addChild(std::move(label));
    }
    texts->setContentSize({kTextWidth, height});

    auto scroll = engine::ScrollView::create(kScrollSize);
    scroll->setPosition(kScrollAt);
    scroll->setContainerSize({kTextWidth, height});
    scroll->getContainer()->addChild(std::move(texts));
    // The reader starts at the beginning of the text.
    scroll->scrollToTop();
    made.scroll = placed->addChild(std::move(scroll));
    return made;
}

AgreeScene::CheckBox AgreeScene::addCheckBox(engine::Vec2 at, int tag) {
    CheckBox made;
    auto box = engine::Sprite::create(kBoxFile);
    // An empty sprite keeps made.box non-null, which the tick and the button registration below
    // rely on.
    if (!box) box = engine::Sprite::create();
    box->setPosition(at);
    made.box = addChild(std::move(box), kBoxZOrder);
    // Without a tick picture the pointer stays null and the box still changes state, only
    // invisibly.
    if (auto tick = engine::Sprite::create(kTickFile)) {
        tick->setPosition(kTickAt);
        tick->setVisible(false);
        made.tick = made.box->addChild(std::move(tick));
    }
    buttons_.add(made.box, tag);
    return made;
}

const AgreeScene::CheckBox* AgreeScene::boxOf(int tag) const {
    if (tag == kTagTermsBox) return &termsBox_;
    if (tag == kTagUserBox) return &userBox_;
    return nullptr;
}

AgreeScene::CheckBox* AgreeScene::boxOf(int tag) {
    // Casting const away is valid here because this overload runs on a non-const object; the tag
    // lookup stays in one place.
    return const_cast<CheckBox*>(std::as_const(*this).boxOf(tag));
}

bool AgreeScene::isTicked(int tag) const {
    const CheckBox* box = boxOf(tag);
    return box && box->ticked;
}

engine::Sprite* AgreeScene::getBox(int tag) const {
    const CheckBox* box = boxOf(tag);
    return box ? box->box : nullptr;
}

void AgreeScene::callback_btn(int tag) {
    CheckBox* box = boxOf(tag);
    if (!box) return;
    // The state lives in ticked, and the tick picture just follows it, so checkAgree does not
    // depend on the pictures.
    box->ticked = !box->ticked;
    if (box->tick) box->tick->setVisible(box->ticked);
    checkAgree();
}

void AgreeScene::checkAgree() {
    // The scene change takes effect between frames; a tick in the same frame changes nothing.
    if (agreed_ || !termsBox_.ticked || !userBox_.ticked) return;
    // Set before the scene change is asked for, so later ticks cannot store the acceptance or
    // start a second change.
    agreed_ = true;
    PlayerInfo::getInstance()->setUseAgree();
    if (GdprManager::getInstance()->showConsent) {
        SceneFlow::goToConsent();
    } else {
        SceneFlow::goToSplash();
    }
}

void AgreeScene::onBackKey() {
    engine::Director::getInstance()->end();
}

bool AgreeScene::scrollByWheel(engine::Vec2 at, float notches) {
    for (const Panel& panel : panels_) {
        engine::ScrollView* scroll = panel.scroll;
        if (!scroll || !scroll->getParent()) continue;
        // The position of the scroll view is given in its parent's space, so the pointer is
        // converted to that space, not to the scroll view's own.
        const engine::Vec2 local = scroll->getParent()->convertToNodeSpace(at);
        const engine::Vec2 corner = scroll->getPosition();
        const engine::Size size = scroll->getViewSize();
        const engine::Rect view{corner.x, corner.y, size.width, size.height};
        if (!view.containsPoint(local)) continue;
        // A notch up shows the text above; the view clamps at either end.
        const engine::Vec2 offset = scroll->getContentOffset();
        // Two notches up lower the offset by 2 * 40 = 80; negative notches raise it.
        scroll->setContentOffset({offset.x, offset.y - notches * kWheelStep});
        return true;
    }
    return false;
}
