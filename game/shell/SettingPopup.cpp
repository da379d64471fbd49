// SettingPopup: the panel's layout, its actions and its back key.
#include "game/shell/SettingPopup.h"

#include <string>

#include "engine/event.h"
#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/consent/GDPRPopup.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

namespace {

constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kBatchTag = 0;
constexpr int kButtonZOrder = 10;
constexpr int kVersionZOrder = 20;
constexpr engine::Size kPanelSize{390, 510};
constexpr engine::Vec2 kPanelAt{240, 345};
constexpr engine::Vec2 kCloseAt{441, 605};
constexpr float kCentreX = 240;
constexpr float kSoundY = 543;
constexpr float kConsentY = 450;
constexpr float kReviewY = 359;
constexpr float kSocialY = 267;
constexpr float kIdentifierY = 175;
constexpr engine::Vec2 kIdentifierTextAt{255, 157};
constexpr float kIdentifierTextSize = 15;
constexpr engine::Vec2 kVersionAt{240, 121};
constexpr float kVersionSize = 17;
constexpr engine::Color4B kTextColour{0, 0, 0, 255};

}  // namespace

SettingPopup::SettingPopup() {
    // The cast gives null for a node that is not a sprite; callback_btn copes with a null button.
    listenForTouches(buttons_.makeTouchListener([this](int code, engine::Node* node) {
        callback_btn(dynamic_cast<engine::Sprite*>(node), code);
    }));
}

std::unique_ptr<SettingPopup> SettingPopup::create() {
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<SettingPopup> popup(new SettingPopup());
    popup->build();
    return popup;
}

void SettingPopup::build() {
    popup::addDimmer(*this);
    // Only a player who is under the consent rules gets the consent button; for anyone else the
    // panel closes up over its row instead of leaving it empty.
    const bool consentRow = GdprManager::getInstance()->consentApplies;
    // The distance between the sound row and the consent row: 543 - 450 = 93 when the consent row
    // is left out, otherwise 0.
    const float closeUp = consentRow ? 0.f : kSoundY - kConsentY;
    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        panel->setContentSize({kPanelSize.width, kPanelSize.height - closeUp});
        panel->setAnchorPoint({0.5f, 0.5f});
        // Moving the centre by half the lost height holds one edge still. Without the consent row
        // the height is 417 and the centre 298.5, so the edge at 90 stays and the one at 600 comes
        // to 507.
        panel->setPosition(kPanelAt.x, kPanelAt.y - closeUp / 2);
        addChild(std::move(panel), 0, 0);
    }
    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // A plain node stands in when the batch cannot be made, because addFrame and getButton use
    // batch_ without a null test.
    if (!batch) batch = std::make_unique<engine::Node>();
    batch_ = addChild(std::move(batch), kBatchZOrder, kBatchTag);

    // The close and sound buttons sit on the far side of the consent row, so they alone shift by
    // closeUp; the rows from review onwards keep their places.
    addFrame("popup_close.png", {kCloseAt.x, kCloseAt.y - closeUp}, kTagClose);
    addFrame(soundFrame(PlayerInfo::getInstance()->isSound()), {kCentreX, kSoundY - closeUp},
             kTagSound);
    if (consentRow) {
        // This picture is a file of its own and not a frame of the batch, so it is added to the
        // popup itself. If it fails to load, consent_ stays null and the panel has no such button.
        if (auto consent = engine::Sprite::create(kConsentFile)) {
            consent->setPosition(kCentreX, kConsentY);
            consent_ = addChild(std::move(consent), kButtonZOrder, kTagConsent);
            buttons_.add(consent_, kTagConsent);
            focus_.add(consent_, kTagConsent);
        }
    }
    addFrame("review.png", {kCentreX, kReviewY}, kTagReview);
    addFrame("facebook.png", {kCentreX, kSocialY}, kTagSocialPage);
    addFrame("uuid.png", {kCentreX, kIdentifierY}, kTagIdentifier);

    auto identifier =
        engine::Label::createWithTTF(std::string("UUID: ") + PlayerInfo::getInstance()->getUUID(),
                                     kIdentifierFont, kIdentifierTextSize);
    identifier->setTextColor(kTextColour);
    identifier->setPosition(kIdentifierTextAt);
    identifier_ = addChild(std::move(identifier), kButtonZOrder);

    auto version = engine::Label::createWithSystemFont(GameManager::getInstance()->getVersion(), "",
                                                       kVersionSize);
    version->setTextColor(kTextColour);
    version->setPosition(kVersionAt);
    version_ = addChild(std::move(version), kVersionZOrder);
}

// The one tag serves as node tag, touch code and focus code, which is what lets getButton find the
// sprite again from the code a key press reports.
engine::Sprite* SettingPopup::addFrame(const char* frame, engine::Vec2 at, int tag) {
    engine::Sprite* added = batch_->addChild(frameSprite(frame, at), kButtonZOrder, tag);
    buttons_.add(added, tag);
    focus_.add(added, tag);
    return added;
}

const char* SettingPopup::soundFrame(bool on) {
    return on ? "pause_soundon.png" : "pause_soundoff.png";
}

engine::Sprite* SettingPopup::getButton(int code) const {
    // The consent button is not a child of batch_, so a search there would miss it.
    if (code == kTagConsent) return consent_;
    return dynamic_cast<engine::Sprite*>(batch_->getChildByTag(code));
}

void SettingPopup::callback_btn(engine::Sprite* button, int code) {
    if (code == 0) return;
    // The click comes before the switch, so a code without a case, such as 5, still sounds and
    // then does nothing.
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (code) {
        case kTagClose:
            // The parent owns the popup, so removal may destroy it: no member may be used after
            // this line.
            removeFromParent();
            return;
        case kTagSound: {
            PlayerInfo& player = *PlayerInfo::getInstance();
            // Switched first, so that the frame and the music below both follow the new setting.
            player.setSound(!player.isSound());
            // A key press passes whatever getButton found, which can be null; the setting and the
            // music change all the same.
            if (button) static_cast<void>(button->setSpriteFrame(soundFrame(player.isSound())));
            if (player.isSound()) {
                SoundManager::Instance()->playBgm(BGM_LIST::MAIN_BGM);
            } else {
                SoundManager::Instance()->stopAllSound();
            }
            return;
        }
        case kTagReview:
            Adapter::getInstance()->send(host_out::kStorePage, ChoicePopup::kStorePackage);
            return;
        case kTagSocialPage:
            Adapter::getInstance()->send(host_out::kSocialPage);
            return;
        case kTagIdentifier:
            Adapter::getInstance()->send(host_out::kShortId, PlayerInfo::getInstance()->getUUID());
            return;
        case kTagConsent:
            // The notice becomes a child of this panel, not of the menu, so it leaves the screen
            // together with the panel.
            addChild(GDPRPopup::create(), popup::kZOrder);
            return;
        default:
            return;
    }
}

bool SettingPopup::onKeyReleased(engine::KeyCode key) {
    // The focus has first claim on a key; one that it uses never reaches the base class.
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

// Does the same as kTagClose without going through callback_btn. Here too the removal has to come
// last.
void SettingPopup::onBackKey() {
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    removeFromParent();
}
