// GPlusPopup: the side bar's layout and slides, the sign-in button and the button actions.
#include "game/hud/GPlusPopup.h"

#include <cstdio>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/MainLayer.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

namespace {

// Builds a side bar of six buttons off to the right, slides it in, and turns each press into a
// message to the host. Touches reach callback_btn through buttons_ and keys through focus_, and
// the two meet there on the same codes. The bar and the buttons are collected in sliding_, so that
// coming in and going out move the same set of nodes. The sign-in button carries its state in its
// own tag, which update compares with the session on each step. Closing is in two stages: slideOut
// starts the movement, and closePopup removes the node when the time is up.
constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kBarZOrder = 5;
constexpr int kButtonZOrder = 10;
// The place before the slide-in. The bar and the buttons share x 650, and moving left by
// kSlideDistance brings them to rest at 650 - 340 = 310.
constexpr engine::Vec2 kBarAt{650, 429.5f};
constexpr float kButtonX = 650;
constexpr float kTextOffsetX = 33;
constexpr const char* kCloseKey = "closePopup";
constexpr const char* kSignInFrame = "slide_signin.png";
constexpr const char* kSignOutFrame = "slide_signout.png";

struct Entry {
    int code;
    const char* frame;
    float y;
    const char* text;  // the text frame, both %s the language letter; or nullptr
};
// From top to bottom, 110 apart. The order is also the one in which the keyboard focus gets the
// buttons.
constexpr Entry kEntries[] = {
    {GPlusPopup::kCodeOnline, "slide_multi.png", 673, "text_%s/side_multi_%s.png"},
    {GPlusPopup::kCodeAchievements, "slide_achieve.png", 563, "text_%s/side_achieve_%s.png"},
    {GPlusPopup::kCodeLeaderboards, "slide_leader.png", 453, "text_%s/side_leader_%s.png"},
    {GPlusPopup::kCodeInviteFriends, "slide_friend.png", 343, "text_%s/side_friend_%s.png"},
    {GPlusPopup::kCodeInvitations, "slide_invite.png", 233, "text_%s/side_invite_%s.png"},
    {GPlusPopup::kCodeSignIn, kSignInFrame, 123, nullptr},
};

bool signedIn() {
    return GameManager::getInstance()->isGoogleSingIn();
}

void send(int msg) {
    Adapter::getInstance()->send(msg);
}

void analytics(const char* label) {
    Adapter::getInstance()->send(host_out::kAnalytics, "SIDEBAR", "SELECT", label);
}

}  // namespace

// The listener is made while buttons_ is still empty; build registers the nodes afterwards.
GPlusPopup::GPlusPopup() {
    listenForTouches(
        buttons_.makeTouchListener([this](int code, engine::Node*) { callback_btn(code); }));
}

std::unique_ptr<GPlusPopup> GPlusPopup::create() {
    std::unique_ptr<GPlusPopup> popup(new GPlusPopup());
    popup->build();
    return popup;
}

void GPlusPopup::build() {
    const char* letter = MainLayer::languageLetter(GameManager::getInstance()->getMyLanguageCode());
    // The dark area outside the bar is itself the button that closes the bar.
    engine::Sprite* dimmer = popup::addDimmer(*this);
    if (dimmer) {
        dimmer->setTag(kCodeOutside);
        buttons_.add(dimmer, kCodeOutside);
    }

    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // A plain node stands in when the batch can't be made, because the loop below adds the buttons
    // to batch_ without a check.
    if (!batch) batch = std::make_unique<engine::Node>();
    batch_ = addChild(std::move(batch), kBatchZOrder);

    auto bar = engine::Sprite::create(kBarFile);
    if (!bar) bar = engine::Sprite::create();
    bar->setPosition(kBarAt);
    bar_ = addChild(std::move(bar), kBarZOrder, kCodeBar);
    // The bar is registered although its code does nothing: callback_btn returns at once for it,
    // without a click.
    buttons_.add(bar_, kCodeBar);
    sliding_.push_back(bar_);

    for (const Entry& entry : kEntries) {
        engine::Sprite* placed = batch_->addChild(frameSprite(entry.frame, {kButtonX, entry.y}),
                                                  kButtonZOrder, entry.code);
        buttons_.add(placed, entry.code);
        // Only the table's buttons join the keyboard focus; the dark area and the bar are left to
        // touch.
        focus_.add(placed, entry.code);
        sliding_.push_back(placed);
        // Kept as a pointer, since a search by tag would need to know which of the two sign-in
        // codes holds at the moment.
        if (entry.code == kCodeSignIn) signButton_ = placed;
        if (!entry.text) continue;
        char frame[64];
        // The letter is passed twice, once for the folder and once for the file name. A new table
        // text must have exactly two %s, and a name over 63 characters would be cut.
        std::snprintf(frame, sizeof frame, entry.text, letter, letter);
        const engine::Size size = placed->getContentSize();
        // The text is a child of its button and so slides along with it; adding it to sliding_ as
        // well would move it twice.
        placed->addChild(frameSprite(frame, {size.width / 2 + kTextOffsetX, size.height / 2}));
    }
    for (engine::Node* node : sliding_) {
        node->runAction(engine::MoveBy::create(kSlideSeconds, {-kSlideDistance, 0}));
    }
    // Watches the sign-in state, which host messages change; they wake the loop.
    scheduleUpdate(engine::FramePace::kWhenStepped);
    // Run once by hand, so that a player who is already signed in gets the sign-out button from
    // the start and not after the first step.
    update(0);
}

// The bar hangs on the popup and not on batch_, hence its own case. The sign-in button is found
// only under its current code: once signed in, 9 finds it and 8 gives null.
engine::Sprite* GPlusPopup::getButton(int code) const {
    if (code == kCodeBar) return bar_;
    return dynamic_cast<engine::Sprite*>(batch_->getChildByTag(code));
}

// Acts only when tag and session disagree, so the picture is changed once per sign-in or sign-out.
// The touch map has to be told the new code, while focus_ needs nothing, as its callback reads the
// tag.
void GPlusPopup::update(float) {
    const int code = signButton_->getTag();
    if (code == kCodeSignIn && signedIn()) {
        signButton_->setTag(kCodeSignOut);
        buttons_.add(signButton_, kCodeSignOut);
        static_cast<void>(signButton_->setSpriteFrame(kSignOutFrame));
    } else if (code == kCodeSignOut && !signedIn()) {
        signButton_->setTag(kCodeSignIn);
        buttons_.add(signButton_, kCodeSignIn);
        static_cast<void>(signButton_->setSpriteFrame(kSignInFrame));
    }
}

void GPlusPopup::callback_btn(int code) {
    if (code == kCodeBar) return;
    // Signed in already, the sign-in button is about to turn into the sign-out button: a press
    // on it now (the host carries the press that asked for the sign-in on once it succeeds) has
    // nothing left to do, not even the click the player heard the first time.
    if (code == kCodeSignIn && signedIn()) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (code) {
        case kCodeOutside:
            slideOut();
            return;
        case kCodeOnline:
            openOnline("SIDE_MULTIPLAY", host_out::kQuickMatch);
            return;
        case kCodeInviteFriends:
            openOnline("INVITEFRIEND", host_out::kInviteFriends);
            return;
        case kCodeInvitations:
            openOnline("INVITATION", host_out::kShowInvitations);
            return;
        case kCodeAchievements:
            openService("SIDE_ACHIEVEMENTS", host_out::kShowAchievements);
            return;
        case kCodeLeaderboards:
            openService("SIDE_LEADERBOARDS", host_out::kShowLeaderboards);
            return;
        case kCodeSignIn:
            send(host_out::kSignIn);
            return;
        case kCodeSignOut:
            send(host_out::kSignOut);
            return;
        default:
            return;
    }
}

// Without a sign-in the press becomes a sign-in request and the wish itself is dropped: no
// analytics event, no session change. The caller's message goes out only on a press made while
// signed in.
void GPlusPopup::openOnline(const char* label, int message) {
    if (!signedIn()) {
        send(host_out::kSignIn);
        return;
    }
    analytics(label);
    GameManager* session = GameManager::getInstance();
    // Comes before the message, so the session is already set up when the host acts on the
    // request.
    session->prepareOnlineGame(PlayerInfo::getInstance()->getNetWinCount());
    send(message);
}

void GPlusPopup::openService(const char* label, int message) {
    if (!signedIn()) {
        send(host_out::kSignIn);
        return;
    }
    analytics(label);
    send(message);
}

void GPlusPopup::slideOut() {
    // A second touch outside (or the back key) while it slides out changes nothing.
    if (closing_) return;
    // Not reset anywhere here: a bar that has begun to leave can't be brought back, and a new
    // popup is needed.
    closing_ = true;
    for (engine::Node* node : sliding_) {
        // A slide-in still under way would otherwise pull against the slide-out. Closed after 0.25
        // s, the bar stops at 480 and leaves for 820, which is further out than its starting place
        // at 650.
        node->stopAllActions();
        node->runAction(engine::MoveBy::create(kSlideSeconds, {kSlideDistance, 0}));
    }
    // The delay equals the slide's length, so the node goes when the movement ends.
    scheduleOnce([this](float dt) { closePopup(dt); }, kSlideSeconds, kCloseKey);
}

void GPlusPopup::closePopup(float) {
    removeFromParent();
}

bool GPlusPopup::onKeyReleased(engine::KeyCode key) {
    // The focus gets the key first; the base class sees only the keys that focus_ did not use.
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void GPlusPopup::onBackKey() {
    callback_btn(kCodeOutside);
}
