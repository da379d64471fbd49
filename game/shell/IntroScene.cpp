// IntroScene: the splash and its timed hand-over.
#include "game/shell/IntroScene.h"

#include "engine/sprite.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/HelpScene.h"

namespace {
// The layout is 480 by 800, so the centre is half of each side, 240 and 400.
constexpr engine::Vec2 kScreenCentre{240.f, 400.f};
constexpr engine::Size kScreenSize{480.f, 800.f};
constexpr const char* kHandOverKey = "gotoMain";
}  // namespace

std::unique_ptr<engine::Scene> IntroScene::createScene() {
    auto scene = std::make_unique<engine::Scene>();
    scene->addChild(std::make_unique<IntroScene>());
    return scene;
}

IntroScene::IntroScene() {
    SafeareaManager* safearea = SafeareaManager::getInstance();
    setScaleX(safearea->getScreenScale().x);
    setScaleY(safearea->getScreenScale().y);

    // The background's own scale comes on top of the layer's, which applies to it as to the logo.
    auto background = engine::Sprite::createWithColor(engine::Color3B::kWhite, kScreenSize);
    background->setPosition(kScreenCentre);
    background->setScaleX(safearea->getBgScale().x);
    background->setScaleY(safearea->getBgScale().y);
    addChild(std::move(background));

    // A missing logo leaves the plain white screen.
    if (auto logo = engine::Sprite::create(LOGO_FILE)) {
        logo->setPosition(kScreenCentre);
        addChild(std::move(logo), kLogoZOrder);
    }
}

// The wait counts from entering the screen, not from construction, so a splash that is built but
// not yet shown does not use up its time.
void IntroScene::onEnter() {
    scheduleOnce([this](float dt) { gotoMain(dt); }, kHandOverDelay, kHandOverKey);
}

// The host hears that the splash is done on both paths, before any scene change. The return after
// the tips keeps the second change from following the first.
void IntroScene::gotoMain(float) {
    Adapter::getInstance()->send(host_out::kSplashDone);
    if (HelpScene::isDue()) {
        SceneFlow::goToTips();
        return;
    }
    SceneFlow::goPastTips();
}
