// AttendancePopup: the reward, the popup's layout and its back key.
#include "game/hud/AttendancePopup.h"

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"

namespace {

constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kPictureZOrder = 10;
constexpr int kGlowZOrder = 5;
constexpr engine::Size kBoxSize{390, 470};
constexpr engine::Vec2 kBoxAt{240, 310};
constexpr engine::Vec2 kTitleAt{240, 490};
constexpr engine::Vec2 kAmountAt{240, 407};
constexpr engine::Vec2 kItemAt{240, 303};
constexpr engine::Vec2 kGetAt{240, 125};
constexpr float kFullTurn = 360.f;
// The glow turns in steps: 30 a second moves the tips of its rays about 4 pixels a step, which
// reads as smooth, and the screen is left alone between steps (at 60 a second it was redrawn
// whole on every frame).
constexpr float kGlowStepsPerSecond = 30.f;
constexpr size_t kGlowSteps =
    static_cast<size_t>(AttendancePopup::kGlowTurnSeconds * kGlowStepsPerSecond);

engine::Sprite* addFrame(engine::Node& batch, const char* frame, engine::Vec2 at, int z,
                         int tag = -1) {
    return batch.addChild(frameSprite(frame, at), z, tag);
}

}  // namespace

AttendancePopup::AttendancePopup() {
    listenForTouches(
        buttons_.makeTouchListener([this](int code, engine::Node*) { callback_btn(code); }));
}

std::unique_ptr<AttendancePopup> AttendancePopup::create() {
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setHintItem(player->getHintItem() + 1);
    std::unique_ptr<AttendancePopup> popup(new AttendancePopup());
    popup->build();
    return popup;
}

void AttendancePopup::build() {
    popup::addDimmer(*this);
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node* batch = addChild(std::move(madeBatch), kBatchZOrder);

    if (auto box = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        box->setContentSize(kBoxSize);
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(kBoxAt);
        addChild(std::move(box), 0, kTagBox);
    }
    addFrame(*batch, "every.png", kTitleAt, kPictureZOrder);
    addFrame(*batch, "+1.png", kAmountAt, kPictureZOrder);
    addFrame(*batch, "item.png", kItemAt, kPictureZOrder);
    glow_ = addFrame(*batch, "shine.png", kItemAt, kGlowZOrder);
    glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
        kGlowSteps, 1.f / kGlowStepsPerSecond, [](engine::Node& glow, size_t step) {
            glow.setRotation(kFullTurn * static_cast<float>(step) / static_cast<float>(kGlowSteps));
        })));
    get_ = addFrame(*batch, "button_get.png", kGetAt, kPictureZOrder, kCodeGet);
    buttons_.add(get_, kCodeGet);
    focus_.add(get_, kCodeGet);
}

void AttendancePopup::callback_btn(int) {
    removeFromParent();
}

bool AttendancePopup::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void AttendancePopup::onBackKey() {
    removeFromParent();
}
