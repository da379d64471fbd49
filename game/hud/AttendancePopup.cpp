// AttendancePopup: the reward, the popup's layout and its back key.
#include "game/hud/AttendancePopup.h"

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"
#include "game/hud/TurnedFrames.h"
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
// The glow's twelve rays are alike, so it looks the same after a twelfth of a turn: that much of
// the turn is painted once, in 12 frames 2.5 degrees apart, and the glow is drawn upright from
// the frame of each step (a copy, where a turned picture is filled texel by texel). At 28.8 steps
// a second the tips of its rays move about 4 pixels a step, which reads as smooth, and the
// screen is left alone between steps. The frames hold 2.3 MB (12 x 220 x 220 texels) and the
// renderer its copy of them, while the popup is open.
constexpr int kGlowRays = 12;
constexpr int kGlowFrames = 12;
constexpr size_t kGlowSteps = kGlowRays * kGlowFrames;
constexpr float kGlowStepSeconds =
    AttendancePopup::kGlowTurnSeconds / static_cast<float>(kGlowSteps);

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
    addGlow(*batch);
    get_ = addFrame(*batch, "button_get.png", kGetAt, kPictureZOrder, kCodeGet);
    buttons_.add(get_, kCodeGet);
    focus_.add(get_, kCodeGet);
}

void AttendancePopup::addGlow(engine::Node& batch) {
    const engine::SpriteFrame* shine =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("shine.png");
    auto frames = shine ? TurnedFrames::create(*shine, kGlowFrames, kFullTurn / kGlowRays)
                        : engine::Result<TurnedFrames>(engine::fail("no glow picture"));
    if (!frames) {
        // Turned as it is drawn: slower, but the same look.
        glow_ = addFrame(batch, "shine.png", kItemAt, kGlowZOrder);
        glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
            kGlowSteps, kGlowStepSeconds, [this](engine::Node& glow, size_t step) {
                glowStep_ = step;
                glow.setRotation(getGlowTurn());
            })));
        return;
    }
    // Its own texture: the batch draws it as a call of its own, under the rest.
    glow_ = batch.addChild(engine::Sprite::createWithSpriteFrame(frames->frame(0)), kGlowZOrder);
    glow_->setPosition(kItemAt);
    glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
        kGlowSteps, kGlowStepSeconds,
        [this, frames = std::move(frames).value()](engine::Node& glow, size_t step) {
            glowStep_ = step;
            static_cast<engine::Sprite&>(glow).setSpriteFrame(frames.frame(static_cast<int>(step)));
        })));
}

float AttendancePopup::getGlowTurn() const {
    return kFullTurn * static_cast<float>(glowStep_) / static_cast<float>(kGlowSteps);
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
