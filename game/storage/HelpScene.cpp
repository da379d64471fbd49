// HelpScene: the layout, the random pair of tips, the button looks and the hand-over.
#include "game/storage/HelpScene.h"

#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/texture_cache.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/ControlStyle.h"
#include "game/storage/HelpTopic.h"
#include "game/storage/SoundManager.h"

namespace {

// Picks one of two fixed pairs of tips at construction and lays it out above a row of two buttons.
// The constructor counts the showing, tells the host, draws the pair, builds the nodes and only
// then listens for touches. A touch is followed through pressed_, the button it began on, while
// keys go through the focus; both end in callback_btn, which either messages the host or hands
// over to the next scene. The picture helpers return null for a file that cannot be loaded, so the
// two button pointers may be null.
struct ButtonFiles {
    std::string_view normal;
    std::string_view pressed;
};
constexpr ButtonFiles kMoreFiles{"more/button_more_v00.png", "more/button_more_v01.png"};
constexpr ButtonFiles kStartFiles{"more/button_start_v_e00.png", "more/button_start_v_e01.png"};
constexpr std::string_view kPointerFiles[] = {"more/button000.png", "more/button001.png",
                                              "more/button002.png", "more/button001.png"};
constexpr engine::Rect kPointerFrame{0, 0, 66, 96};
constexpr float kPointerFrameSeconds = 0.1f;
constexpr float kPulseSeconds = 0.4f;
constexpr float kPulseStepsPerSecond = 30.f;
// The cast drops any fraction. 0.4 seconds at 30 steps a second gives 12 steps a phase, so the
// four phases take 48 steps, or 1.6 seconds.
constexpr size_t kPulseStepsPerPhase = static_cast<size_t>(kPulseSeconds * kPulseStepsPerSecond);
constexpr float kPulseWiden = 0.03f;
constexpr float kPulseHeighten = 0.05f;
constexpr engine::Rect kBarCaps{0, 0, 100, 90};
constexpr engine::Size kBarSize{480, 90};
constexpr int kBatchCapacity = 29;
constexpr engine::Vec2 kUpperText{240, 680};
constexpr engine::Vec2 kLowerText{240, 375};
constexpr engine::Vec2 kUpperPicture{240, 540};
constexpr engine::Vec2 kLowerPicture{240, 235};
constexpr engine::Size kTipTextBox{400, 50};

engine::Sprite* addFile(engine::Node& parent, std::string_view file, engine::Vec2 at, int z,
                        const char* name = "") {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setName(name);
    return parent.addChild(std::move(sprite), z);
}

engine::Sprite* addFrame(engine::Node& parent, std::string_view frame, engine::Vec2 at,
                         const char* name) {
    auto sprite = frameSprite(frame, at);
    sprite->setName(name);
    return parent.addChild(std::move(sprite));
}

void addBar(engine::Node& parent, std::string_view file, engine::Vec2 anchor, engine::Vec2 at) {
    auto bar = engine::NineSliceSprite::create(file, kBarCaps);
    if (!bar) return;
    bar->setContentSize(kBarSize);
    bar->setAnchorPoint(anchor);
    bar->setPosition(at);
    parent.addChild(std::move(bar), 1);
}

// Grows by (1.03, 1) and back, then by (1, 1.05) and back, for ever, in steps: 30 a second move
// the button's edges less than a pixel a step, which reads as smooth, and the screen is left
// alone between steps (scaled on every frame, it was redrawn and shown 60 times a second). Each
// step shows the scale the smooth pulse has at its start, so the pulse returns to the starting
// scale exactly and never drifts.
std::unique_ptr<engine::Action> pulse(const engine::Node& button) {
    // The scale is read once and captured by value, so the button needs its final scale before
    // this call; one set later is overwritten at the next step.
    const float x = button.getScaleX();
    const float y = button.getScaleY();
    return engine::RepeatForever::create(engine::Animate::create(
        4 * kPulseStepsPerPhase, 1.f / kPulseStepsPerSecond,
        [x, y](engine::Node& node, size_t step) {
            // Phases 0 and 1 widen and narrow, 2 and 3 heighten and lower. Step 12 opens phase 1
            // with f 0 and out 1, the full 1.03 width; step 18 has f and out 0.5, a width of
            // 1.015; step 24 opens phase 2 with out 0, the plain scale.
            const size_t phase = step / kPulseStepsPerPhase;
            const float f = static_cast<float>(step % kPulseStepsPerPhase) /
                            static_cast<float>(kPulseStepsPerPhase);
            const float out = phase % 2 == 0 ? f : 1 - f;  // growing, then back
            // Both axes are set on every step. The last narrowing step, 23, still leaves the
            // button slightly wide, and step 24 puts the width back exactly while the height
            // starts to grow.
            node.setScaleX(phase < 2 ? x * (1 + kPulseWiden * out) : x);
            node.setScaleY(phase < 2 ? y : y * (1 + kPulseHeighten * out));
        }));
}

}  // namespace

bool HelpScene::isDue() {
    // Ask this before making the scene, because the constructor counts the showing: a count of 4
    // still shows the tips, 5 does not.
    return PlayerInfo::getInstance()->getTipScreenCount() <= kLastTipScreenCount;
}

std::unique_ptr<engine::Scene> HelpScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    auto layer = std::make_unique<HelpScene>();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    layer->setScaleX(scale.x);
    layer->setScaleY(scale.y);
    scene->addChild(std::move(layer));
    return scene;
}

HelpScene::HelpScene() {
    PlayerInfo::getInstance()->setTipScreenCount();
    Adapter::getInstance()->send(host_out::kScreenShown);
    // The seed is the clock in seconds, so scenes made within the same second draw the same pair.
    std::minstd_rand draw(static_cast<unsigned>(std::time(nullptr)));
    // Must be settled before build(), which picks both topics by it.
    itemTips_ = draw() % 2 == 1;
    build();
    listenForPresses();
}

void HelpScene::build() {
    if (engine::Sprite* background = addFile(*this, "more/board_v.png", {240, 400}, 0)) {
        const engine::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        background->setScaleX(scale.x);
        background->setScaleY(scale.y);
    }
    // The anchors hold the bars to the edges: the top one hangs down from y 800 to 710, the bottom
    // one stands on y 0 and reaches 90.
    addBar(*this, "more/top.png", {0.5f, 1}, {240, 800});
    addBar(*this, "more/bottom.png", {0.5f, 0}, {240, 0});
    addFile(*this, "tip/tip.png", {240, 555}, 5);
    addFile(*this, "tip/tip.png", {240, 250}, 5);

    const HelpTopic& upper = HelpTopic::of(itemTips_ ? HelpTopic::kItem : HelpTopic::kScale);
    const HelpTopic& lower = HelpTopic::of(itemTips_ ? HelpTopic::kOpen : HelpTopic::kMove);
    if (ControlStyle::isMouseAndKeys()) {
        addDeskTip(upper, kUpperText, kUpperPicture, "upperTip");
        addDeskTip(lower, kLowerText, kLowerPicture, "lowerTip");
    } else {
        addFile(*this, upper.tipFile, kUpperText, 15, "upperTipText");
        addFile(*this, lower.tipFile, kLowerText, 15, "lowerTipText");
        auto madeBatch = engine::SpriteBatchNode::create("main.png", kBatchCapacity);
        // When the batch cannot be made, the two pictures are added to the layer itself.
        engine::Node* batch = this;
        if (madeBatch) batch = addChild(std::move(madeBatch), 10);
        addFrame(*batch, upper.pictureFrame, kUpperPicture, "upperTipPicture");
        addFrame(*batch, lower.pictureFrame, kLowerPicture, "lowerTipPicture");
    }

    moreButton_ = addFile(*this, kMoreFiles.normal, {60, 45}, 10, "moreButton");
    startButton_ = addFile(*this, kStartFiles.normal, {290, 45}, 10, "startButton");
    focus_.add(moreButton_, kTagMore);
    focus_.add(startButton_, kTagStart);
    focus_.setStart(startButton_);
    // addPointer reads the start button's position without a check of its own, so it may run only
    // under this test.
    if (startButton_) {
        startButton_->runAction(pulse(*startButton_));
        addPointer();
    }
}

void HelpScene::addDeskTip(const HelpTopic& topic, engine::Vec2 textAt, engine::Vec2 pictureAt,
                           const std::string& name) {
    auto text = topic.makeText(kTipTextBox.width, kTipTextBox.height);
    text->setPosition(textAt);
    // The suffixes give the nodes the same names as in the touch layout, such as "upperTipText",
    // so a lookup by name works in either style.
    text->setName(name + "Text");
    addChild(std::move(text), 15);
    auto picture = engine::Sprite::create();
    picture->setPosition(pictureAt);
    picture->setName(name + "Picture");
    topic.showPicture(*picture);
    addChild(std::move(picture), 10);
}

void HelpScene::addPointer() {
    std::vector<engine::SpriteFrame> frames;
    for (std::string_view file : kPointerFiles) {
        std::shared_ptr<engine::Texture> texture =
            engine::TextureCache::getInstance()->addImage(file);
        // One missing picture leaves out the whole hand. Past the loop the list therefore holds
        // all four frames, and front() is valid.
        if (!texture) return;
        frames.push_back(engine::SpriteFrame::fromRect(texture, kPointerFrame));
    }
    auto pointer = engine::Sprite::createWithSpriteFrame(frames.front());
    if (!pointer) return;
    // With the button at (290, 45) the hand stands at (170, 60). It is a child of the layer, not
    // of the button, so the pulse does not scale it.
    pointer->setPosition(startButton_->getPosition() + engine::Vec2{-120, 15});
    pointer->setName("pointer");
    auto animate = engine::Animate::create<engine::SpriteFrame>(
        std::move(frames), kPointerFrameSeconds,
        [](engine::Node& node, const engine::SpriteFrame& frame) {
            // The cast holds because this action is run on the pointer sprite alone.
            static_cast<engine::Sprite&>(node).setSpriteFrame(frame);
        });
    pointer->runAction(engine::RepeatForever::create(std::move(animate)));
    addChild(std::move(pointer), 15);
}

int HelpScene::tagOf(const engine::Sprite* button) const {
    // Anything but the more button counts as start, null included, so callers rule out null first.
    return button == moreButton_ ? kTagMore : kTagStart;
}

engine::Sprite* HelpScene::buttonAt(engine::Vec2 point) const {
    // The buttons' boxes are in the layer's own space, and scene() scales the layer, so the touch
    // point has to be converted before the test.
    const engine::Vec2 local = convertToNodeSpace(point);
    for (engine::Sprite* button : {moreButton_, startButton_}) {
        if (button && button->getBoundingBox().containsPoint(local)) return button;
    }
    return nullptr;
}

void HelpScene::setTouchEffect(engine::Sprite* button, bool pressed) {
    if (!button) return;
    const ButtonFiles& files = tagOf(button) == kTagMore ? kMoreFiles : kStartFiles;
    auto texture =
        engine::TextureCache::getInstance()->addImage(pressed ? files.pressed : files.normal);
    // If the picture cannot be loaded, the button keeps its current look.
    if (texture) button->setSpriteFrame(engine::SpriteFrame::whole(texture));
}

void HelpScene::callback_btn(int tag) {
    // The sound comes before the checks, so a start press ignored during the hand-over still
    // clicks.
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    if (tag == kTagMore) {
        Adapter::getInstance()->send(host_out::kMoreGames);
        // This button leaves the scene up and does not set leaving_, so it can be pressed again.
        return;
    }
    if (tag != kTagStart || leaving_) return;
    // The hand-over replaces this scene between frames; a second press before then must not
    // hand over twice.
    leaving_ = true;
    // To the cross-promotion scene when it has content, otherwise to the main menu.
    SceneFlow::goPastTips();
}

void HelpScene::listenForPresses() {
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](const engine::Touch& t) {
        pressed_ = buttonAt(t.getLocation());
        setTouchEffect(pressed_, true);
        // The touch is claimed even when no button lies under it; with swallowing on, it does not
        // pass to listeners behind the tips.
        return true;
    };
    touch->onTouchMoved = [this](const engine::Touch& t) {
        // Sliding off the button shows its normal look and sliding back the pressed one; moving
        // onto the other button does not switch to it.
        if (pressed_) setTouchEffect(pressed_, buttonAt(t.getLocation()) == pressed_);
    };
    touch->onTouchEnded = [this](const engine::Touch& t) {
        engine::Sprite* button = pressed_;
        // Cleared before the action runs, so the press is over by the time callback_btn is called;
        // the local copy serves the rest.
        pressed_ = nullptr;
        if (!button) return;
        setTouchEffect(button, false);
        // The action needs the touch to end on the button where it began, so sliding off before
        // lifting cancels the press.
        if (buttonAt(t.getLocation()) == button) callback_btn(tagOf(button));
    };
    listenForTouches(std::move(touch));
}

bool HelpScene::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void HelpScene::onBackKey() {
    // Repeated back keys meet the same leaving_ check as the button, so they hand over once.
    callback_btn(kTagStart);
}
