// KeyEventGate: the opener listener at the lowest fixed priority and the one-taker rule.
#include "game/shell/KeyEventGate.h"

#include <limits>

bool KeyEventGate::open_ = true;

engine::EventListener* KeyEventGate::addOpener() {
    auto opener = std::make_unique<engine::EventListenerKeyboard>();
    opener->onKeyPressed = [](engine::KeyCode) { open_ = true; };
    opener->onKeyReleased = [](engine::KeyCode) { open_ = true; };
    return engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        std::move(opener), std::numeric_limits<int>::min());
}

bool KeyEventGate::take() {
    if (!open_) return false;
    open_ = false;
    return true;
}
