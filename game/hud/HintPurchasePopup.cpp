// HintPurchasePopup: the shop's layout, the purchase requests and the HUD's clock.
#include "game/hud/HintPurchasePopup.h"

#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/shell/ScreenRect.h"

namespace {

constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr engine::Size kBoxSize{390, 410};
// The box is anchored at its middle, so with the 390 by 410 size it spans x 45 to 435 and y 140 to
// 550; the close button at (440, 554) therefore sits on its top right corner.
constexpr engine::Vec2 kBoxAt{240, 345};
constexpr engine::Vec2 kCloseAt{440, 554};
constexpr engine::Vec2 kTitleAt{240, 475};
constexpr engine::Vec2 kSmallPackAt{150, 300};
constexpr engine::Vec2 kLargePackAt{330, 300};
// Relative to the pack's sprite, not to the screen, because the price label is added as a child of
// the pack.
constexpr engine::Vec2 kPriceAt{83, 40};
constexpr float kPriceSize = 30;

}  // namespace

// The constructor is private, so std::make_unique could not reach it; build() runs once here,
// before anyone else holds the popup.
std::unique_ptr<HintPurchasePopup> HintPurchasePopup::create() {
    std::unique_ptr<HintPurchasePopup> popup(new HintPurchasePopup());
    popup->build();
    return popup;
}

void HintPurchasePopup::build() {
    // The shop's dimmer keeps the sprite's default white.
    addChild(ScreenRect::create(engine::Color3B::kWhite, popup::kDimmerOpacity), 0);

    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // A plain node stands in when the batch could not be made, so the close button below still has
    // a parent and the shop can be left.
    if (!batch) batch = std::make_unique<engine::Node>();
    engine::Node* atlas = addChild(std::move(batch), kBatchZOrder);

    // The dimmer, this box and the large pack share z-order 0, so only the order of the addChild
    // calls tells them apart. Without the box the rest of the shop is still built.
    if (auto box = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        box->setContentSize(kBoxSize);
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(kBoxAt);
        addChild(std::move(box), 0);
    }
    close_ = atlas->addChild(frameSprite("popup_close.png", kCloseAt), 10, kCodeClose);
    addChild(frameSprite("shop.png", kTitleAt), 5);
    smallPack_ = addPack("item5.png", kSmallPackAt, 5, kSmallPackProduct, smallPrice_);
    largePack_ = addPack("item60.png", kLargePackAt, 0, kLargePackProduct, largePrice_);

    // Both lists must pair a sprite with the code callback_btn expects; only their order differs,
    // with the close button first here and last in the focus list.
    buttons_.add(close_, kCodeClose);
    buttons_.add(smallPack_, kCodeSmallPack);
    buttons_.add(largePack_, kCodeLargePack);
    focus_.add(smallPack_, kCodeSmallPack);
    focus_.add(largePack_, kCodeLargePack);
    focus_.add(close_, kCodeClose);
}

// Hands back the sprite and, through `price`, its label, which the sprite owns. `priceIndex` is
// the same product number callback_btn sends, so the price shown belongs to the pack that is asked
// for.
engine::Sprite* HintPurchasePopup::addPack(const char* frame, engine::Vec2 at, int z,
                                           int priceIndex, engine::Label*& price) {
    engine::Sprite* pack = addChild(frameSprite(frame, at), z);
    // The store's formatted price as the host delivered it ("BUY" until then).
    auto label = engine::Label::createWithSystemFont(
        GameManager::getInstance()->getInappPrice(priceIndex), "", kPriceSize);
    label->setTextColor({0, 0, 0, 255});
    label->setPosition(kPriceAt);
    price = pack->addChild(std::move(label));
    return pack;
}

// Null for any code that is no pack, kCodeClose included.
engine::Sprite* HintPurchasePopup::getPack(int code) const {
    if (code == kCodeSmallPack) return smallPack_;
    if (code == kCodeLargePack) return largePack_;
    return nullptr;
}

engine::Label* HintPurchasePopup::getPrice(int code) const {
    if (code == kCodeSmallPack) return smallPrice_;
    if (code == kCodeLargePack) return largePrice_;
    return nullptr;
}

// Button codes and product numbers are counted separately: code 2 asks for product 1, code 3 for
// product 2. No hint is added to the stock here.
void HintPurchasePopup::callback_btn(int code) {
    switch (code) {
        case kCodeSmallPack:
            Adapter::getInstance()->send(host_out::kPurchase, kSmallPackProduct, 0);
            closePopup();
            return;
        case kCodeLargePack:
            Adapter::getInstance()->send(host_out::kPurchase, kLargePackProduct, 0);
            closePopup();
            return;
        case kCodeClose:
            closePopup();
            return;
        default:
            return;
    }
}
