// SafeareaManager: the singleton holder.
#include "game/shell/SafeareaManager.h"

SafeareaManager* SafeareaManager::getInstance() {
    static SafeareaManager instance;
    return &instance;
}
