// MenuHandOver: host message 45, then the delayed scene change on the director, once.
#include "game/shell/MenuHandOver.h"

#include <utility>

#include "engine/director.h"
#include "game/host/Adapter.h"
#include "game/host/HostMessage.h"

bool MenuHandOver::start(std::function<void()> change) {
    if (underway_) return false;
    underway_ = true;
    Adapter::getInstance()->send(host_out::kToMainMenu);
    engine::Director::getInstance()->scheduleOnce(std::move(change), kDelay,
                                                  engine::Director::TaskScope::kThisScene);
    return true;
}
