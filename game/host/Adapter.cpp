// Adapter: the transport rewrites, the hand-over to the host link, and the scene callbacks.
#include "game/host/Adapter.h"

#include "game/host/GameManager.h"
#include "game/host/HostLink.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/shell/SceneFlow.h"

namespace {
// Passes game messages to the host link and runs the scene changes the host asks for. The send
// forms drop the message when no link is set, and turn null texts into empty strings here because
// building a std::string from a null pointer is undefined.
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

// The session is marked online before the scene changes, and the bridge is told only after
// goToRound() has returned.
void Adapter::startGame(float) {
    GameManager::getInstance()->setNetwork(true);
    SceneFlow::goToRound();
    NativeBridge::onlineRoundBuilt();
}

void Adapter::showInvitePopup(float) {
    // Read when the callback runs, not when it was scheduled.
    if (GameManager::getInstance()->isNetwork()) return;
    SceneFlow::openInvitation();
}
