// SceneFlow: the start-up hand-overs and the stand-ins for the screens not built yet.
#include "game/shell/SceneFlow.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MoreManager.h"

std::unique_ptr<engine::Scene> SceneFlow::termsScene() {
    return IntroScene::createScene();
}

std::unique_ptr<engine::Scene> SceneFlow::consentScene() {
    return IntroScene::createScene();
}

void SceneFlow::goPastTips() {
    if (MoreManager::getInstance()->isMoreViewOk()) {
        goToMoreGames();
    } else {
        engine::Director::getInstance()->replaceScene(MainLayer::createScene());
    }
}

void SceneFlow::goToMoreGames() {
    engine::Director::getInstance()->replaceScene(MainLayer::createScene());
}
