// GameStartPopup: the dimmer, the two crossing banners, the touch block and the call back into
// the HUD.
#include "game/hud/GameStartPopup.h"

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

namespace {

// Shows the start banner of a round and holds back all touches meanwhile. After create,
// setAnimationTime sends two sprites across the screen in opposite directions and schedules
// gameStart for the moment they are out of sight. gameStart then calls the given HUD method and
// removes the popup.
constexpr float kDesignWidth = 480.f;
constexpr float kEaseRate = 8.f;
constexpr const char* START_KEY = "gameStart";

// Rushes in from `from` to the centre, slowing down, then speeds away to `to`.
std::unique_ptr<engine::Action> crossing(float half, float y, float to) {
    // Both moves last `half` seconds and share the centre as end and start, so the banner is
    // slowest in the middle of the screen, where it is read.
    return engine::Sequence::create(
        engine::EaseOut::create(engine::MoveTo::create(half, {kDesignWidth / 2.f, y}), kEaseRate),
        engine::EaseIn::create(engine::MoveTo::create(half, {to, y}), kEaseRate));
}

}  // namespace

GameStartPopup::GameStartPopup() {
    // Every touch is claimed and swallowed: neither the HUD's buttons nor the board react. Keys
    // are taken and do nothing: the back key leaves the round alone while the banner runs.
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](const engine::Touch&) { return true; };
    listenForTouches(std::move(touch));
}

std::unique_ptr<GameStartPopup> GameStartPopup::create() {
    std::unique_ptr<GameStartPopup> popup(new GameStartPopup());
    popup->build();
    return popup;
}

void GameStartPopup::build() {
    popup::addDimmer(*this);
    if (GameManager::getInstance()->isNetwork()) {
        SoundManager::Instance()->playSound(SOUND_LIST::NET_INTRO);
    }
}

void GameStartPopup::setAnimationTime(float time, GameUILayer* target, Callback callback) {
    target_ = target;
    callback_ = callback;
    const float half = time / 2.f;

    std::unique_ptr<engine::Node> batch = engine::SpriteBatchNode::create("main.png", 29);
    if (!batch) batch = std::make_unique<engine::Node>();
    engine::Node* banners = addChild(std::move(batch));

    struct Banner {
        const char* frame;
        float y;
        bool fromLeft;
    };
    for (const Banner& banner :
         {Banner{"gamestart00.png", 395.f, true}, Banner{"gamestart01.png", 315.f, false}}) {
        auto sprite = frameSprite(banner.frame);
        const float halfWidth = sprite->getContentSize().width / 2.f;
        const float left = -halfWidth;
        const float right = kDesignWidth + halfWidth;
        sprite->setPosition(banner.fromLeft ? left : right, banner.y);
        engine::Sprite* shown = banners->addChild(std::move(sprite));
        shown->runAction(crossing(half, banner.y, banner.fromLeft ? right : left));
    }
    scheduleOnce([this](float dt) { gameStart(dt); }, time, START_KEY);
}

void GameStartPopup::gameStart(float) {
    // Both parts are checked, because calling through a null object or a null member pointer is
    // undefined.
    if (target_ && callback_) (target_->*callback_)();
    // Comes last, since the popup may be destroyed by it.
    removeFromParent();
}
