// AlertMasterModePopup: its layout, the blinking stamps and the ways to close it.
#include "game/progress/AlertMasterModePopup.h"

#include <iterator>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

namespace {

constexpr engine::Vec2 kScreenCentre{240, 400};
constexpr engine::Size kScreenSize{480, 800};
constexpr engine::Vec2 kPanelCentre{240, 295};
constexpr engine::Size kPanelSize{390, 470};
constexpr engine::Vec2 kHeading{240, 475};
constexpr engine::Vec2 kContent{240, 295};
constexpr engine::Vec2 kOkButton{240, 110};
constexpr engine::Vec2 kStamps[] = {{365, 385}, {365, 295}, {365, 200}};
constexpr float kStampFade = 0.5f;
constexpr float kStampPause = 0.1f;
constexpr int kZPanel = 5;
constexpr int kZBatch = 10;
constexpr int kZInBatch = 10;
// Higher than the other pictures in the batch, so a stamp is drawn over the content picture where
// they overlap.
constexpr int kZStamp = 15;
constexpr int kBatchCapacity = 29;

// One round lasts 1.1 seconds: 0.5 fading in, 0.1 at full strength and 0.5 fading out. The next
// fade-in follows at once, with no pause while the stamp is invisible.
std::unique_ptr<engine::Action> blink() {
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeIn::create(kStampFade), engine::DelayTime::create(kStampPause),
        engine::FadeOut::create(kStampFade)));
}

}  // namespace

AlertMasterModePopup::AlertMasterModePopup() {
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

std::unique_ptr<AlertMasterModePopup> AlertMasterModePopup::create() {
    std::unique_ptr<AlertMasterModePopup> popup(new AlertMasterModePopup());
    popup->build();
    return popup;
}

void AlertMasterModePopup::build() {
    if (auto veil = engine::Sprite::create("white.png")) {
        const engine::Size size = veil->getContentSize();
        // A picture without a size would mean a division by zero in the scales, so it keeps its
        // own scale.
        if (size.width > 0 && size.height > 0) {
            veil->setScaleX(kScreenSize.width / size.width);
            veil->setScaleY(kScreenSize.height / size.height);
        }
        veil->setPosition(kScreenCentre);
        veil->setOpacity(popup::kDimmerOpacity);
        // The veil is a button as well: its tag closes the popup, which is how a touch outside the
        // panel works. If its picture fails to load, that way out is absent, while OK and the back
        // key remain.
        buttons_.add(addChild(std::move(veil), 0), kTagVeil);
    }
    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        panel->setContentSize(kPanelSize);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(kPanelCentre);
        panel_ = addChild(std::move(panel), kZPanel);
        // The panel gets a tag of its own so that a press on it is not taken for one on the veil;
        // callback_btn ignores this tag.
        buttons_.add(panel_, kTagPanel);
    }
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // The pictures below are added to this node unconditionally, so a plain node stands in when
    // the atlas batch cannot be made.
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node* batch = addChild(std::move(madeBatch), kZBatch);
    const auto add = [batch](const char* frame, engine::Vec2 at, int z) -> engine::Sprite* {
        return batch->addChild(frameSprite(frame, at), z);
    };
    add("unlock_master.png", kHeading, kZInBatch);
    add("unlock_content.png", kContent, kZInBatch);
    // A stamp beside each of classes c, b and a that has a time, so the player sees which are
    // still to clear.
    const PlayerInfo& player = *PlayerInfo::getInstance();
    for (size_t i = 0; i < std::size(kStamps); ++i) {
        // The index is both the class and the place of its stamp. A time of zero or less means the
        // class has no time yet, and it gets no stamp.
        if (player.getTimeAttackClearTime(static_cast<int>(i)) <= 0.f) continue;
        if (engine::Sprite* stamp = add("clear.png", kStamps[i], kZStamp)) {
            stamp->runAction(blink());
        }
    }
    ok_ = add("button_ok.png", kOkButton, kZInBatch);
    buttons_.add(ok_, kTagOk);
    // Only OK joins the keyboard focus. The veil and the panel answer to touches alone.
    focus_.add(ok_, kTagOk);
}

void AlertMasterModePopup::callback_btn(int tag) {
    // The panel's tag leaves here before the click sound, so pressing the panel is silent.
    if (tag != kTagVeil && tag != kTagOk) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    close();
}

void AlertMasterModePopup::close() {
    // The parent owns the popup, so callers must not touch its members after this; both callers
    // play their sound first.
    removeFromParent();
}

// Enter or Space on the focused OK button goes through callback_btn. Keys the focus does not take
// fall through to the base class.
bool AlertMasterModePopup::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void AlertMasterModePopup::onBackKey() {
    // This path does not pass through callback_btn, so it has to play the click itself.
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    close();
}
