// SceneFlow: the start-up hand-overs and the stand-ins for the screens not built yet.
#include "game/shell/SceneFlow.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/scene.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/IntroScene.h"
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
        goToMainMenu();
    }
}

void SceneFlow::goToMoreGames() {
    goToMainMenu();
}

void SceneFlow::goToMainMenu() {
    GameManager* session = GameManager::getInstance();
    session->setGameMode(GameManager::kStageMode);
    session->setNetwork(false);
    PlayerInfo::getInstance()->setCurrentLevel(quickPlayStage());
    engine::Director::getInstance()->replaceScene(GameScene::scene());
}

int SceneFlow::quickPlayStage() {
    return std::min(PlayerInfo::getInstance()->getClearLevel() + 1, PlayerInfo::kMaxLevel);
}
