// MenuHandOver: host message 45, then the delayed scene change, once.
#include "game/shell/MenuHandOver.h"

#include <utility>

#include "engine/node.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"

namespace {

constexpr const char* kChangeKey = "menuHandOver";

}  // namespace

bool MenuHandOver::start(std::function<void()> change) {
    // Nothing in this class clears the flag, so one object hands over at most once; a repeated
    // call drops its change and sends no second message.
    if (underway_) return false;
    underway_ = true;
    Adapter::getInstance()->send(host_out::kToMainMenu);
    owner_.scheduleOnce([change = std::move(change)](float) { change(); }, kDelay, kChangeKey);
    return true;
}
