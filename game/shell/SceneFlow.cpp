// SceneFlow: the hand-overs after the splash and the stand-in for the cross-promotion scene.
#include "game/shell/SceneFlow.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MoreManager.h"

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
