// AppDelegate: the start-up steps in their order, the first-scene choice and the application
// hooks.
#include "game/shell/AppDelegate.h"

#include <cstring>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "game/board/RoundResume.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/GDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/IntroScene.h"

AppDelegate::SurfaceAttributes AppDelegate::initGLContextAttrs() {
    return SurfaceAttributes{};
}

std::unique_ptr<engine::Scene> AppDelegate::applicationDidFinishLaunching() {
    setUpApplication();
    return createFirstScene(chooseFirstScene());
}

std::vector<std::string> AppDelegate::firstScreenImages() {
    return {IntroScene::LOGO_FILE};
}

void AppDelegate::setUpApplication() {
    engine::Director* director = engine::Director::getInstance();
    // Start-up runs on the thread that then runs the frame loop: the main thread, whichever
    // thread touched the engine first.
    director->bindMainThread();
    if (!view_) view_ = View{VIEW_NAME, initGLContextAttrs()};
    director->setAnimationInterval(kFrameInterval);
    director->setDesignResolutionSize(kDesignSize);

    PlayerInfo* player = PlayerInfo::getInstance();
    player->load();
    if (std::strlen(player->getUUID()) <= kStaleUuidLength) player->createUUID();
    // Host calls that arrived before this point waited; they change the loaded progress now.
    NativeBridge::progressLoaded();

    // Every scene takes its atlas frames from the cache; a missing atlas leaves it empty.
    static_cast<void>(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ATLAS_FILE));

    // The host answers each query inside the call, so the language is known after the loop.
    for (int query : kStartQueries) Adapter::getInstance()->send(query);
    GdprManager::getInstance()->checkGdprOn();
}

AppDelegate::FirstScene AppDelegate::chooseFirstScene() {
    if (GameManager::getInstance()->isKorLan() && !PlayerInfo::getInstance()->isUseAgree()) {
        return FirstScene::Terms;
    }
    if (GdprManager::getInstance()->showConsent) return FirstScene::Consent;
    return FirstScene::Splash;
}

std::unique_ptr<engine::Scene> AppDelegate::createFirstScene(FirstScene which) {
    switch (which) {
        case FirstScene::Terms:
            return AgreeScene::createScene();
        case FirstScene::Consent:
            return GDPRScene::createScene();
        case FirstScene::Splash:
            break;
    }
    return IntroScene::createScene();
}

void AppDelegate::applicationDidEnterBackground() {
    // A phone may end a background application without notice: what waits and what was changed
    // without a save (a merged cloud document) reach the save files now.
    flushProgress();
    if (view_) NativeBridge::enterBackground();
    RoundResume::keepRunningRound();
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillTerminate() {
    flushProgress();
}

void AppDelegate::flushProgress() {
    if (!view_) return;
    NativeBridge::applyWaiting();
    PlayerInfo::getInstance()->save();
}

void AppDelegate::applicationWillEnterForeground() {
    NativeBridge::leaveBackground();
    engine::Director::getInstance()->startAnimation();
}

void AppDelegate::applicationScreenSizeChanged(int width, int height) {
    if (width <= 0 || height <= 0 || !view_) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size size(static_cast<float>(width), static_cast<float>(height));
    if (director->getFrameSize() == size) return;
    director->setFrameSize(size);
    // The engine's only resolution policy is exact fit.
    director->setDesignResolutionSize(kDesignSize);
}
