// WebPractice: the practice opponent on the frame clock.
#include "host/web/WebPractice.h"

#include <random>

#include "engine/director.h"
#include "host/desktop/online/OnlineMessages.h"
#include "host/desktop/online/OnlineNotice.h"
#include "host/desktop/online/PracticeOpponent.h"

namespace {

// The screen name the game reports when it builds an online round's HUD.
constexpr const char* kOnlineScreen = "SCREEN_MULTI";

}  // namespace

WebPractice::WebPractice()
    : practice_(std::make_unique<online::PracticeOpponent>(inbox_, std::random_device{}())) {}

WebPractice::~WebPractice() = default;

bool WebPractice::stale(int msg) const {
    using namespace online;
    const bool roundMessage = msg == kMsgGiveUp || msg == kMsgWon || msg == kMsgLost ||
                              msg == kMsgCounter || msg == kMsgMove;
    return roundMessage && !inbox_.roundShown;
}

void WebPractice::screenShown(const std::string& name) {
    if (name == kOnlineScreen) inbox_.roundShown = true;
}

void WebPractice::send(int msg) {
    using namespace online;
    if (stale(msg)) return;
    if (msg == kMsgInviteFriends || msg == kMsgInvitations || msg == kMsgAcceptInvitation) {
        OnlineNotice::show("Invitations need a match service, and this page has none");
        return;
    }
    // The opponent's clock catches up first: it answers the message after a delay counted from
    // now, not from its last move.
    if (clock_.running()) practice_->tick(engine::Director::getInstance()->getTotalTime());
    practice_->send(msg);
    if (clock_.running()) {
        clock_.poke();
    } else if (msg == kMsgQuickMatch) {
        clock_.start([this](double now) {
            practice_->tick(now);
            if (!practice_->busy()) clock_.stop();
            return practice_->nextDue();
        });
    }
}

void WebPractice::send(int msg, int a, int b) {
    if (!stale(msg)) practice_->send(msg, a, b);
}
