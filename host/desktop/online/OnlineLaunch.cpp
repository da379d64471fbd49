// OnlineLaunch: the session set-up of online play and a plain waiting screen.
#include "host/desktop/online/OnlineLaunch.h"

#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/online/OnlineMessages.h"

namespace online {

namespace {

// Starts online play from the command line: the session is prepared with the player's online win
// count, a quick match is requested through the adapter, and a plain scene with a centred line of
// text is returned to fill the wait.
constexpr engine::Color3B kBackground{250, 248, 239};
constexpr engine::Color3B kText{117, 108, 99};

std::unique_ptr<engine::Scene> waitingScene() {
    auto scene = std::make_unique<engine::Scene>();
    auto background = engine::Sprite::createWithColor(kBackground, {480.f, 800.f});
    background->setPosition(240.f, 400.f);
    scene->addChild(std::move(background));
    auto label = engine::Label::createWithSystemFont("Looking for an opponent...", "", 24.f);
    label->setColor(kText);
    label->setPosition(240.f, 400.f);
    scene->addChild(std::move(label), 1);
    return scene;
}

}  // namespace

std::unique_ptr<engine::Scene> OnlineLaunch::start() {
    GameManager* session = GameManager::getInstance();
    // The session is prepared before the request goes out, so that it is already set up for an
    // online game when an answer comes.
    session->prepareOnlineGame(PlayerInfo::getInstance()->getNetWinCount());
    Adapter::getInstance()->send(kMsgQuickMatch);
    return waitingScene();
}

}  // namespace online
