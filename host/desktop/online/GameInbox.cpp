// NativeGameInbox: the online services' deliveries handed to the game's entry points.
#include "host/desktop/online/GameInbox.h"

#include "game/host/NativeBridge.h"

namespace online {

// Each delivery goes straight to the matching static entry point of NativeBridge, on the calling
// thread and with no state kept here. Text is passed as a C string and the round's bytes as
// pointer and length, both borrowed from the caller.
void NativeGameInbox::receiveData(int code) {
    NativeBridge::receiveData(code);
}

void NativeGameInbox::receiveDataII(int code, int a, int b) {
    NativeBridge::receiveDataII(code, a, b);
}

void NativeGameInbox::receiveDataString(int code, const std::string& text) {
    NativeBridge::receiveDataString(code, text.c_str());
}

void NativeGameInbox::gameStart(const std::vector<std::int8_t>& bytes) {
    NativeBridge::gameStart(bytes.data(), bytes.size());
}

int NativeGameInbox::getMode() {
    return NativeBridge::getMode();
}

int NativeGameInbox::getMapLevel() {
    return NativeBridge::getMapLevel();
}

}  // namespace online
