// GDPRPopup: the notice's two steps and the withdrawal.
#include "game/consent/GDPRPopup.h"

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/consent/ConsentPictures.h"
#include "game/consent/GDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/shell/Button.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

namespace {
// Runs a notice in two steps on the same nodes: keep or refuse first, then confirm the refusal.
// The buttons all lead to callback_btn with a fixed tag, and confirming_ decides what that tag
// means. askForConfirmation swaps the pictures and sets confirming_; a confirmed withdrawal is
// stored through GdprManager, after which quitting_ blocks input until the director ends the
// application.
constexpr int kPictureZOrder = 5;
constexpr int kButtonZOrder = 10;
}  // namespace

std::unique_ptr<GDPRPopup> GDPRPopup::create() {
    std::unique_ptr<GDPRPopup> popup(new GDPRPopup());
    popup->build();
    return popup;
}

void GDPRPopup::build() {
    // The window-sized dimmer, unscaled, in the popup's own coordinates.
    const engine::Size window = consent::windowSize();
    if (auto dimmer = engine::Sprite::createWithColor(engine::Color3B::kBlack, window)) {
        dimmer->setPosition(window.width / 2, window.height / 2);
        dimmer->setOpacity(popup::kDimmerOpacity);
        addChild(std::move(dimmer));
    }
    consent::addPicture(*this, GDPRScene::kBoardFile, {0.5f, 0.5f}, kPictureZOrder);
    title_ = consent::addPicture(*this, GDPRScene::kTitleFile, {0.5f, 0.72f}, kPictureZOrder);
    content_ =
        consent::addPicture(*this, GDPRScene::kContentFile, GDPRScene::kContentAt, kPictureZOrder);
    // The host's own text takes the picture's place; the picture stays for the withdrawal notice.
    hostText_ = consent::addHostPrivacyText(*this, GDPRScene::kContentAt, kPictureZOrder);
    if (hostText_ && content_) content_->setVisible(false);

    // Shares the AGREE tag with the agree button, so closing the first step keeps the agreement.
    close_ = addButton(GDPRScene::kCloseFile, 0.88f, 0.72f, TAG_BTN::AGREE);
    addButton(GDPRScene::kDetailFile, 0.81f, 0.46f, TAG_BTN::DETAIL);
    agree_ = addButton(kAgreeFile, 0.26f, 0.34f, TAG_BTN::AGREE);
    disagree_ = addButton(kDisagreeFile, 0.74f, 0.34f, TAG_BTN::CLOSE);
}

Button* GDPRPopup::addButton(const char* file, float x, float y, TAG_BTN tag) {
    Button* button = consent::addButton(*this, file, {x, y}, kButtonZOrder,
                                        [this, tag](Button* b) { callback_btn(b, tag); });
    // The class name is needed because this class's own addButton hides the inherited one.
    SBPopup::addButton(button);
    return button;
}

void GDPRPopup::callback_btn(Button* button, TAG_BTN tag) {
    // Once the withdrawal is stored nothing else happens until the application ends.
    if (quitting_) return;
    if (button) SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (tag) {
        case TAG_BTN::DETAIL:
            GdprManager::getInstance()->goDetailView();
            return;
        case TAG_BTN::BACK:
            // Nothing may touch the popup after this call, since leaving its parent can destroy
            // it.
            removeFromParent();
            return;
        case TAG_BTN::AGREE:
            // In the first step the agreement already stands, so nothing is stored and the popup
            // just goes.
            if (!confirming_) {
                removeFromParent();
                return;
            }
            GdprManager::getInstance()->setDisAgree();
            quitting_ = true;
            // On the director, not on this popup: the host may replace the scene meanwhile, and
            // the withdrawal must still end the application.
            engine::Director::getInstance()->scheduleOnce([] { quitApp(0.f); }, kQuitDelay);
            return;
        case TAG_BTN::CLOSE:
            if (confirming_) {
                removeFromParent();
            } else {
                askForConfirmation();
            }
            return;
    }
}

void GDPRPopup::askForConfirmation() {
    if (title_) consent::showPicture(*title_, kTitleNoticeFile);
    if (hostText_) hostText_->setVisible(false);
    if (content_) {
        consent::showPicture(*content_, kContentNoticeFile);
        content_->setVisible(true);
    }
    // Only the images change, not the tags: the button that now says yes still sends AGREE, which
    // withdraws once confirming_ is set, and no still sends CLOSE.
    if (agree_) agree_->setSprite(kYesFile, "");
    if (disagree_) disagree_->setSprite(kNoFile, "");
    // The close button also sends AGREE, which in this step would withdraw the consent, so it must
    // not stay on screen.
    if (close_) close_->setVisible(false);
    confirming_ = true;
}

void GDPRPopup::quitApp(float) {
    engine::Director::getInstance()->end();
}
