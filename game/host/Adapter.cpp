// Adapter: the transport rewrites, the hand-over to the host link, and the scene callbacks.
#include "game/host/Adapter.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "game/host/GameManager.h"
#include "game/host/HostLink.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/Popup.h"
#include "game/shell/SceneFlow.h"

namespace {
const char* orEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

Adapter* Adapter::getInstance() {
    static Adapter instance;
    return &instance;
}

void Adapter::send(int msg) {
    if (!link_) return;
    link_->send(msg == host_out::kPlainRewrite ? host_out::kPlainRewriteSent : msg);
}

void Adapter::send(int msg, int a, int b) {
    if (!link_) return;
    link_->send(msg, a, b);
}

void Adapter::send(int msg, const char* text) {
    if (!link_) return;
    link_->send(msg == host_out::kStorePage ? host_out::kStorePageSent : msg,
                std::string(orEmpty(text)));
}

void Adapter::send(int msg, const char* t1, const char* t2, const char* t3) {
    if (!link_) return;
    link_->send(msg, std::string(orEmpty(t1)), std::string(orEmpty(t2)), std::string(orEmpty(t3)));
}

void Adapter::startGame(float) {
    GameManager::getInstance()->setNetwork(true);
    SceneFlow::goToRound();
    NativeBridge::onlineRoundBuilt();
}

void Adapter::showInvitePopup(float) {
    if (GameManager::getInstance()->isNetwork()) return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // Opened on the screen the scene holds, so the screen sees an open popup (the round's keys
    // stay off), and on top of every popup open there: the dialog alone hears the back key.
    engine::Node* screen =
        running->getChildren().empty() ? running : running->getChildren().front();
    if (screen->getChildByTag(kPopupInvitedFriend)) return;
    popup::openOnTop(*screen, ChoicePopup::create(kPopupInvitedFriend), kPopupInvitedFriend);
}
