// NativeBridge: what each incoming message does to the session, the progress and the text table,
// and the hand-over of calls from the host layer's threads to the main thread.
#include "game/host/NativeBridge.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <utility>

#include "engine/director.h"
#include "engine/scene.h"
#include "game/host/Adapter.h"
#include "game/host/CountryCode.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/StringUtil.h"

namespace {

constexpr int kOnlineBeginnerMapLevel = 3;
constexpr const char* kNoCountry = "none";

void onMainThread(std::function<void()> work) {
    engine::Director* director = engine::Director::getInstance();
    if (director->isMainThread()) {
        work();
    } else {
        director->runOnMainThread(std::move(work));
    }
}

// Runs an Adapter callback 0.01 s later on the scene running now (dropped with that scene).
void scheduleOnRunningScene(void (Adapter::*callback)(float), const char* key) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    scene->scheduleOnce([callback](float dt) { (Adapter::getInstance()->*callback)(dt); },
                        NativeBridge::kSceneChangeDelay, key);
}

// The code in lower case when it may name a flag file, otherwise "none".
std::string checkedCountry(const std::string& code) {
    if (!isValidCountryCode(code)) return kNoCountry;
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    return lower;
}

// Adds hints without overflowing and without letting the stock go below zero.
void addHints(int count) {
    PlayerInfo* player = PlayerInfo::getInstance();
    const long long total = static_cast<long long>(player->getHintItem()) + count;
    player->setHintItem(static_cast<int>(std::clamp<long long>(total, 0, INT_MAX)));
}

void applyData(int code) {
    GameManager* session = GameManager::getInstance();
    switch (code) {
        case host_in::kOpponentGaveUp:
        case host_in::kOpponentLost:
            if (!session->isNetwork()) return;
            session->setWin(true);
            session->setGameFinish(true);
            return;
        case host_in::kOpponentCleared:
            if (!session->isNetwork()) return;
            session->setWin(false);
            session->setGameFinish(true);
            return;
        case host_in::kOpponentReady:
            session->setReadyForStart(true);
            return;
        case host_in::kSignedIn:
            session->setGoogleSignIn(true);
            return;
        case host_in::kSignedOut:
            session->setGoogleSignIn(false);
            return;
        default:
            return;
    }
}

void applyDataII(int code, int a, int b) {
    GameManager* session = GameManager::getInstance();
    switch (code) {
        case host_in::kOpponentCounter:
            session->setEnemyMineCount(a);
            session->setEnemyLife(b);
            return;
        case host_in::kPurchased:
            if (a == host_product::kContinue) PlayerInfo::getInstance()->setContinueAble(true);
            if (a == host_product::kFiveHints) addHints(5);
            if (a == host_product::kSixtyHints) addHints(60);
            return;
        case host_in::kHintGrant:
            addHints(a);
            return;
        default:
            return;
    }
}

void applyDataString(int code, const std::string& text) {
    GameManager* session = GameManager::getInstance();
    switch (code) {
        case host_in::kInvitation:
            session->setEnemyName(text.c_str());
            scheduleOnRunningScene(&Adapter::showInvitePopup, "showInvitePopup");
            return;
        case host_in::kOpponentName:
            session->setEnemyName(text.c_str());
            return;
        case host_in::kOpponentCountry:
            session->setEnemyNationalCode(checkedCountry(text).c_str());
            return;
        case host_in::kCountry:
            session->setMyNationalCode(checkedCountry(text).c_str());
            return;
        case host_in::kLanguage:
            session->setMyLanguage(text.c_str());
            // The stored (possibly cut) code, so the table and the session agree.
            StringUtil::Instance()->loadTxt(session->getMyLanguageCode());
            return;
        case host_in::kCloudDocument:
            PlayerInfo::getInstance()->load_cloud(text.c_str());
            return;
        case host_in::kVersion:
            session->setVersion(text.c_str());
            return;
        case host_in::kPrices:
            session->setInappPrice(text.c_str());
            return;
        default:
            return;
    }
}

void applyGameStart(int mode, int mapLevel, int maxBomb) {
    GameManager::getInstance()->setGameMode(mode);
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setMapLevel(
        std::clamp(mapLevel, NativeBridge::kFirstMapLevel, NativeBridge::kLastMapLevel));
    player->setMaxBomb(maxBomb);
    scheduleOnRunningScene(&Adapter::startGame, "startGame");
}

}  // namespace

void NativeBridge::receiveData(int code) {
    onMainThread([code] { applyData(code); });
}

void NativeBridge::receiveDataII(int code, int a, int b) {
    onMainThread([code, a, b] { applyDataII(code, a, b); });
}

void NativeBridge::receiveDataString(int code, const char* text) {
    onMainThread([code, copy = std::string(text ? text : "")] { applyDataString(code, copy); });
}

void NativeBridge::gameStart(const int8_t* bytes, size_t length) {
    if (bytes == nullptr || length < kStartMessageBytes) return;
    const int mode = bytes[0];
    const int mapLevel = bytes[1];
    const int maxBomb = bytes[2];
    onMainThread([=] { applyGameStart(mode, mapLevel, maxBomb); });
}

int NativeBridge::getNetworkVersion() {
    return 0;
}

int NativeBridge::getMapLevel() {
    if (GameManager::getInstance()->getGameMode() == GameManager::kOnlineBeginnerMode) {
        return kOnlineBeginnerMapLevel;
    }
    // A generator of its own: the host thread must not reseed or race the game's generator.
    static std::mutex mutex;
    static std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)));
    const std::lock_guard lock(mutex);
    return std::uniform_int_distribution<int>(4, 6)(generator);
}

int NativeBridge::getMaxBomb() {
    return 0;
}

int NativeBridge::getMode() {
    return GameManager::getInstance()->getGameMode();
}

void NativeBridge::callbackAchievement(int number) {
    onMainThread([number] { PlayerInfo::getInstance()->callback_Achievement(number); });
}

std::optional<std::string> NativeBridge::getStr(const char* key) {
    return StringUtil::Instance()->copyText(key);
}
