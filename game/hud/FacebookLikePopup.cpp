// FacebookLikePopup: the offer's layout, the reward and the HUD's clock.
#include "game/hud/FacebookLikePopup.h"

#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"

namespace {

// Builds the offer from fixed positions and answers its two buttons. create records the offer as
// shown before building it, so the mark stays however the popup closes. The accept branch sends
// the social page message, adds the hints and closes, while the close branch only closes. The
// codes given to the button map in build are the ones callback_btn switches on.
constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kPictureZOrder = 10;
// Higher than the 10 of the other pictures, so the two frames that use it are drawn over the panel
// and the item.
constexpr int kMarkZOrder = 15;
constexpr engine::Size kBoxSize{390, 470};
constexpr engine::Vec2 kBoxAt{240, 310};

engine::Sprite* addFrame(engine::Node& batch, const char* frame, engine::Vec2 at, int z,
                         int tag = -1) {
    return batch.addChild(frameSprite(frame, at), z, tag);
}

}  // namespace

std::unique_ptr<FacebookLikePopup> FacebookLikePopup::create() {
    PlayerInfo::getInstance()->setFacebookLikePopup(true);
    std::unique_ptr<FacebookLikePopup> popup(new FacebookLikePopup());
    popup->build();
    return popup;
}

void FacebookLikePopup::build() {
    popup::addDimmer(*this);
    if (auto box = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        box->setContentSize(kBoxSize);
        // With the anchor in the middle, the 390 by 470 box at (240, 310) spans x 45 to 435 and y
        // 75 to 545, which puts the close button at (441, 553) on its top right corner.
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(kBoxAt);
        addChild(std::move(box), 0, kTagBox);
    }
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node* batch = addChild(std::move(madeBatch), kBatchZOrder);

    close_ = addFrame(*batch, "popup_close.png", {441, 553}, kPictureZOrder, kCodeClose);
    addFrame(*batch, "getitem.png", {240, 473}, kPictureZOrder);
    addFrame(*batch, "facebook_panel.png", {152, 300}, kPictureZOrder);
    addFrame(*batch, "facebook_like.png", {152, 286}, kMarkZOrder);
    addFrame(*batch, "arrow.png", {273, 300}, kPictureZOrder);
    addFrame(*batch, "item.png", {350, 308}, kPictureZOrder);
    addFrame(*batch, "facebook_hint_5.png", {365, 264}, kMarkZOrder);
    accept_ = addFrame(*batch, "button_ok.png", {240, 132}, kPictureZOrder, kCodeAccept);
    buttons_.add(close_, kCodeClose);
    buttons_.add(accept_, kCodeAccept);
}

void FacebookLikePopup::callback_btn(int code) {
    switch (code) {
        case kCodeAccept:
            // The reward does not depend on the player liking the page. It is added to the stock
            // rather than set, so items the host granted while the offer was open are kept.
            Adapter::getInstance()->send(host_out::kSocialPage);
            // An empty stock ends at 5; with 2 items granted while the offer was open, it ends at
            // 7.
            PlayerInfo::getInstance()->setHintItem(PlayerInfo::getInstance()->getHintItem() +
                                                   kRewardHints);
            closePopup();
            return;
        case kCodeClose:
            closePopup();
            return;
        default:
            return;
    }
}
