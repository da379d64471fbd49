// GDPRScene: the consent screen's pictures and buttons, and the answers they give.
#include "game/consent/GDPRScene.h"

#include "engine/director.h"
#include "engine/sprite.h"
#include "game/consent/ConsentPictures.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/shell/Button.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/SoundManager.h"

namespace {
// Builds a consent screen that the player leaves only by agreeing or by ending the application.
// The constructor notifies the host and then places the pictures and buttons, so no separate build
// call is needed. Each button sends its tag to callback_btn, which opens the details, ends the
// application, or stores the agreement and goes on to the splash.
constexpr int kPictureZOrder = 5;
constexpr int kButtonZOrder = 10;
}  // namespace

std::unique_ptr<engine::Scene> GDPRScene::createScene() {
    auto scene = std::make_unique<engine::Scene>();
    auto layer = std::make_unique<GDPRScene>();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    layer->setScaleX(scale.x);
    layer->setScaleY(scale.y);
    scene->addChild(std::move(layer));
    return scene;
}

GDPRScene::GDPRScene() {
    // Both messages go out as a pair before any picture is placed, so the closing one does not
    // wait for the player's answer.
    Adapter::getInstance()->send(host_out::kDialogOpening);
    Adapter::getInstance()->send(host_out::kDialogClosed);

    const engine::Size window = consent::windowSize();
    if (auto background = engine::Sprite::createWithColor(engine::Color3B::kBlack, window)) {
        background->setPosition(window.width / 2, window.height / 2);
        const engine::Vec2 scale = SafeareaManager::getInstance()->getBgScale();
        background->setScaleX(scale.x);
        background->setScaleY(scale.y);
        addChild(std::move(background));
    }
    consent::addPicture(*this, kBoardFile, {0.5f, 0.5f}, kPictureZOrder);
    consent::addPicture(*this, kTitleFile, {0.5f, 0.72f}, kPictureZOrder);
    // Either the host's text or the packaged picture is added, never both, as this screen has no
    // second step that would need the picture.
    if (!consent::addHostPrivacyText(*this, kContentAt, kPictureZOrder)) {
        consent::addPicture(*this, kContentFile, kContentAt, kPictureZOrder);
    }

    // The same picture sends AGREE in GDPRPopup; here it sends CLOSE, which ends the application
    // without storing an agreement.
    addButton(kCloseFile, 0.88f, 0.72f, TAG_BTN::CLOSE);
    addButton(kDetailFile, 0.81f, 0.46f, TAG_BTN::DETAIL);
    addButton(kAgreeFile, 0.5f, 0.34f, TAG_BTN::AGREE);
}

void GDPRScene::addButton(const char* file, float x, float y, TAG_BTN tag) {
    Button* button = consent::addButton(*this, file, {x, y}, kButtonZOrder,
                                        [this, tag](Button* b) { callback_btn(b, tag); });
    SBLayer::addButton(button);
}

void GDPRScene::callback_btn(Button* button, TAG_BTN tag) {
    if (button) SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (tag) {
        case TAG_BTN::DETAIL:
            GdprManager::getInstance()->goDetailView();
            return;
        case TAG_BTN::BACK:
        case TAG_BTN::CLOSE:
            engine::Director::getInstance()->end();
            return;
        case TAG_BTN::AGREE:
            // Stored before the scene change is requested, so the agreement is recorded by the
            // time the splash takes over.
            GdprManager::getInstance()->setAgree();
            SceneFlow::goToSplash();
            return;
    }
}
