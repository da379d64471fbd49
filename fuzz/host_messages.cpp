// Fuzz target: arbitrary start messages, string messages and text queries from the host layer.
#include <cstdint>
#include <iterator>
#include <string>

#include "engine/director.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"

namespace {
// The string codes with an effect, and one that has none.
constexpr int kStringCodes[] = {
    host_in::kInvitation, host_in::kOpponentName, host_in::kOpponentCountry,
    host_in::kCountry,    host_in::kLanguage,     host_in::kCloudDocument,
    host_in::kVersion,    host_in::kPrices,       99};
}  // namespace

// The fuzzing thread plays the main thread of a started game, so every call takes effect at once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Director::getInstance()->bindMainThread();
    NativeBridge::progressLoaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector % 3) {
        case 0:
            NativeBridge::gameStart(reinterpret_cast<const int8_t*>(data + 1), size - 1);
            break;
        case 1: {
            const int code = kStringCodes[(selector / 3) % std::size(kStringCodes)];
            NativeBridge::receiveDataString(code, rest.c_str());
            break;
        }
        default:
            NativeBridge::getStr(rest.c_str());
            break;
    }
    // Whatever arrived, the session's texts stay terminated within their capacities and the
    // queries stay in range.
    GameManager* session = GameManager::getInstance();
    const int level = NativeBridge::getMapLevel();
    if (std::string(session->getMyNationalCode()).size() >= GameManager::kNationalCodeCapacity ||
        std::string(session->getEnemyName()).size() >= GameManager::kEnemyNameCapacity ||
        level < 3 || level > 6) {
        __builtin_trap();
    }
    return 0;
}
