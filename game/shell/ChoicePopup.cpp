// ChoicePopup: the dialog's layout, the text and buttons of each kind, and the actions of yes.
#include "game/shell/ChoicePopup.h"

#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/board/RoundResume.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/MoreManager.h"
#include "game/shell/Popup.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/PausableRound.h"
#include "game/storage/SoundManager.h"
#include "game/storage/StringUtil.h"

namespace {

constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kButtonZOrder = 10;
constexpr int kMoreGamesZOrder = 20;
// Centred on (240, 180), the panel spans x 10 to 470 and y 30 to 330, which leaves a margin of 10
// on each side of the 480-wide design.
constexpr engine::Size kPanelSize{460, 300};
constexpr engine::Vec2 kPanelAt{240, 180};
constexpr float kTextSize = 24;
constexpr engine::Size kTextBox{440, 200};
constexpr engine::Vec2 kTextAt{240, 220};
constexpr engine::Vec2 kYesAt{320, 80};
constexpr engine::Vec2 kNoAt{160, 80};
// The quit dialog: the text lower, the buttons apart, the more-games picture between them.
constexpr engine::Vec2 kQuitTextAt{240, 180};
// Inside the panel's border, with the 150-wide picture between the two 130-wide buttons.
constexpr engine::Vec2 kQuitYesAt{390, 80};
// At y 80 the no button covers x 25 to 155, the picture 165 to 315 and the yes button 325 to 455,
// so neighbours stay 10 apart. Moving one of the three means checking both gaps.
constexpr engine::Vec2 kQuitNoAt{90, 80};
constexpr engine::Vec2 kMoreGamesAt{240, 80};
constexpr const char* kMoreGamesFile = "more/moregames.png";

// Gives null for a kind without a text; setType then leaves the label as it is.
const char* textKeyOf(PopupType type) {
    switch (type) {
        case kPopupQuitApplication:
            return "QUIT_APPLICATION";
        case kPopupQuitGame:
            return "QUIT_GAME";
        case kPopupRetry:
            return "RETRY";
        case kPopupInvitedFriend:
            return "INVITED_FRIEND";
        case kPopupReview:
            return "REVIEW_RECOMMAND";
        case kPopupResumeRound:
            return "RESUME_ROUND";
        default:
            return nullptr;
    }
}

void send(int msg) {
    Adapter::getInstance()->send(msg);
}

engine::Sprite* addButton(engine::Node& parent, const char* frame, engine::Vec2 at, int tag) {
    return parent.addChild(frameSprite(frame, at), kButtonZOrder, tag);
}

}  // namespace

std::unique_ptr<ChoicePopup> ChoicePopup::create() {
    std::unique_ptr<ChoicePopup> popup(new ChoicePopup());
    popup->build();
    return popup;
}

// build() has to run before setType, which writes to the label and moves the buttons that build()
// creates.
std::unique_ptr<ChoicePopup> ChoicePopup::create(PopupType type) {
    std::unique_ptr<ChoicePopup> popup = create();
    popup->setType(type);
    return popup;
}

ChoicePopup::ChoicePopup() {
    // Touches and keyboard focus both end in onPress, so the guard there covers both.
    listenForTouches(buttons_.makeTouchListener([this](int tag, engine::Node*) { onPress(tag); }));
}

void ChoicePopup::build() {
    popup::addDimmer(*this);
    // These go out while the dialog is being built, before it has a parent; the closing message
    // follows from close_popup or onExit.
    send(host_out::kDialogOpening);
    send(host_out::kDialogOpened);

    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // A plain node stands in when the batch cannot be made, because the buttons below need a
    // parent.
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node* batch = addChild(std::move(madeBatch), kBatchZOrder);

    // Without the frame the dialog simply has no panel; the text and buttons do not depend on it.
    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        panel->setContentSize(kPanelSize);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(kPanelAt);
        addChild(std::move(panel), 0);
    }

    auto label = engine::Label::createWithSystemFont(kNoText, "", kTextSize, kTextBox,
                                                     engine::TextHAlignment::Center,
                                                     engine::TextVAlignment::Center);
    label->setTextColor({0, 0, 0, 255});
    label->setPosition(kTextAt);
    label_ = addChild(std::move(label));

    // The buttons hang under the batch, so they are grandchildren of this layer. The raw pointers
    // do not own them; the node tree does.
    yesButton_ = addButton(*batch, "button_yes.png", kYesAt, kTagYes);
    noButton_ = addButton(*batch, "button_no.png", kNoAt, kTagNo);
    buttons_.add(yesButton_, kTagYes);
    buttons_.add(noButton_, kTagNo);
    focus_.add(yesButton_, kTagYes);
    focus_.add(noButton_, kTagNo);
}

void ChoicePopup::setType(PopupType type) {
    type_ = type;
    // Two lookups can fail, the key for the kind and the text for the key. Either way the label
    // keeps its current text.
    if (const char* key = textKeyOf(type)) {
        if (const std::string* text = StringUtil::Instance()->getText(key)) {
            label_->setString(*text);
        }
    }
    // The moreGames_ test keeps a repeated call for the quit kind from adding and registering a
    // second picture.
    if (type != kPopupQuitApplication || moreGames_) return;
    label_->setPosition(kQuitTextAt);
    yesButton_->setPosition(kQuitYesAt);
    noButton_->setPosition(kQuitNoAt);
    auto picture = engine::Sprite::create(kMoreGamesFile);
    // If the picture cannot be loaded, the text and buttons stay in the quit layout and moreGames_
    // stays null.
    if (!picture) return;
    picture->setPosition(kMoreGamesAt);
    moreGames_ = addChild(std::move(picture), kMoreGamesZOrder);
    buttons_.add(moreGames_, kTagMoreGames);
    focus_.add(moreGames_, kTagMoreGames);
}

void ChoicePopup::callback_btn(PopupType type, int tag) {
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    if (tag == kTagMoreGames) {
        if (type != kPopupQuitApplication) return;
        if (MoreManager::getInstance()->isMoreViewOk()) {
            SceneFlow::goToMoreGames();
        } else {
            send(host_out::kMoreGames);
        }
        // Reported on both routes, whether the game's own screen opens or the host is asked.
        Adapter::getInstance()->send(host_out::kAnalytics, "MAINMENU", "SELECT", "END_CALLSHOP");
        return;
    }
    // No is not handled here: onPress closes the dialog for it without calling this method.
    if (tag != kTagYes) return;
    switch (type) {
        case kPopupQuitApplication:
            quitApplication();
            return;
        case kPopupQuitGame:
            menuHandOver_.start([] { gotoMain(0.f); });
            return;
        case kPopupRetry:
            retryGame();
            // Removes the dialog directly instead of through close_popup, so kScreenShown is not
            // sent and the button sound is not played again; onExit still tells the host about the
            // closing.
            removeFromParent();
            return;
        case kPopupInvitedFriend: {
            GameManager* session = GameManager::getInstance();
            // Over a round being played its mode and level stay until it is left: its result is
            // recorded for them. The match's start message sets the mode in any case.
            if (dynamic_cast<PausableRound*>(getParent())) {
                session->setReadyForStart(false);
            } else {
                session->prepareOnlineGame(PlayerInfo::getInstance()->getNetWinCount());
                PlayerInfo::getInstance()->setCurrentLevel(kInvitationLevel);
            }
            send(host_out::kAcceptInvitation);
            close_popup();
            return;
        }
        case kPopupReview:
            Adapter::getInstance()->send(host_out::kStorePage, kStorePackage);
            PlayerInfo::getInstance()->setReviewPopup(true);
            close_popup();
            return;
        case kPopupResumeRound:
            // When accept() fails no scene change is asked for, and the dialog just closes.
            if (RoundResume::accept()) {
                SceneFlow::goToRound();
            }
            close_popup();
            return;
        default:
            return;
    }
}

void ChoicePopup::close_popup() {
    send(host_out::kDialogClosed);
    send(host_out::kScreenShown);
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    // Keep this last: the parent owns the dialog, so removal can destroy it and no member may be
    // touched afterwards.
    removeFromParent();
}

void ChoicePopup::gotoMain(float) {
    if (GameManager::getInstance()->isNetwork()) send(host_out::kLeaveMatch);
    SceneFlow::goToMainMenu();
}

// An online round is not restarted: it is marked as not won and finished, and the board does the
// rest. Only an offline round goes to a new round scene.
void ChoicePopup::retryGame() {
    GameManager* session = GameManager::getInstance();
    if (session->isNetwork()) {
        send(host_out::kGiveUp);
        session->setWin(false);
        session->setGameFinish(true);
        return;
    }
    SceneFlow::goToRound();
}

void ChoicePopup::quitApplication() {
    engine::Director::getInstance()->end();
}

void ChoicePopup::onPress(int tag) {
    // Once yes to leaving is under way (host message 45 is out), the menu must follow: closing
    // the dialog now would leave the player in a round the host counts as left.
    if (menuHandOver_.isUnderway()) return;
    if (tag == kTagYes || tag == kTagMoreGames) {
        callback_btn(type_, tag);
    } else {
        // Every tag other than yes and the picture counts as no. For a kept round, no also
        // discards it, so this must happen before the dialog goes.
        if (type_ == kPopupResumeRound) RoundResume::decline();
        close_popup();
    }
}

bool ChoicePopup::onKeyReleased(engine::KeyCode key) {
    // Once the focus shows, Enter and Space press the focused answer.
    if (focus_.onKey(key)) return true;
    switch (key) {
        case engine::KeyCode::Enter:
        case engine::KeyCode::Yes:
            onPress(kTagYes);
            return true;
        case engine::KeyCode::No:
            onBackKey();
            return true;
        default:
            return ListeningLayer::onKeyReleased(key);
    }
}

void ChoicePopup::onBackKey() {
    // The back key and N arrive here without passing onPress, so the guard is repeated.
    if (menuHandOver_.isUnderway()) return;
    if (type_ == kPopupResumeRound) RoundResume::decline();
    close_popup();
}

// Covers the ways out that skip close_popup, such as a retry or a change of scene.
void ChoicePopup::onExit() {
    send(host_out::kDialogClosed);
}
