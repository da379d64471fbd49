// MoreManager: the cross-promotion manager, which has no content source and so no content.
#include "game/shell/MoreManager.h"

MoreManager* MoreManager::getInstance() {
    static MoreManager instance;
    return &instance;
}

bool MoreManager::isMoreViewOk() const {
    return false;
}
