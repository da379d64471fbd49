// SceneFlow: the scenes each change builds, handed to the director.
#include "game/shell/SceneFlow.h"

#include <memory>
#include <utility>

#include "engine/director.h"
#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/consent/GDPRScene.h"
#include "game/progress/StageScene.h"
#include "game/progress/TimeModeScene.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MoreManager.h"
#include "game/shell/Popup.h"
#include "game/shell/PopupType.h"
#include "game/storage/HelpScene.h"

namespace {

void show(std::unique_ptr<engine::Scene> scene) {
    engine::Director::getInstance()->replaceScene(std::move(scene));
}

}  // namespace

void SceneFlow::goToMainMenu() {
    show(MainLayer::createScene());
}

void SceneFlow::goToRound() {
    show(GameScene::scene());
}

void SceneFlow::goToStageList() {
    show(StageScene::scene());
}

void SceneFlow::goToTimeAttack() {
    show(TimeModeScene::scene());
}

void SceneFlow::goToTips() {
    show(HelpScene::scene());
}

void SceneFlow::goToSplash() {
    show(IntroScene::createScene());
}

void SceneFlow::goToConsent() {
    show(GDPRScene::createScene());
}

void SceneFlow::openInvitation() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // Opened on the screen the scene holds, so the screen sees an open popup (the round's keys
    // stay off), and on top of every popup open there: the dialog alone hears the back key.
    engine::Node* screen =
        running->getChildren().empty() ? running : running->getChildren().front();
    if (screen->getChildByTag(kPopupInvitedFriend)) return;
    popup::openOnTop(*screen, ChoicePopup::create(kPopupInvitedFriend), kPopupInvitedFriend);
}

void SceneFlow::goPastTips() {
    if (MoreManager::getInstance()->isMoreViewOk()) {
        goToMoreGames();
    } else {
        goToMainMenu();
    }
}

void SceneFlow::goToMoreGames() {
    goToMainMenu();
}
