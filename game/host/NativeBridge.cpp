// NativeBridge: routing each incoming call through the inbox, what a batch of calls does to the
// session, the progress and the text table, and the value queries.
#include "game/host/NativeBridge.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/director.h"
#include "engine/scene.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostInbox.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/StringUtil.h"

namespace {

constexpr int kOnlineBeginnerMapLevel = 3;

// Set once start-up has loaded the progress; until then every call waits.
std::atomic<bool> progressReady{false};

// In the background the frame loop stands still and a phone may end the process without notice,
// so a call that changes the progress is applied and saved by the calling thread before it
// returns. Every change of the progress from the inbox happens under this lock, and the main
// thread runs no game code between entering and leaving the background (the frame loop is
// stopped), so the record is never changed by two threads at once.
std::mutex progressMutex;
bool inBackground = false;  // guarded by progressMutex
// Keys of the one waiting drain task and of a scene callback waiting for a scene.
char kDrainKey;
char kStartGameKey;
char kInvitePopupKey;

// An online round's start and its board: the board is built a moment after the start arrives,
// and its construction clears the session's end-of-round flags. A result that arrives in between
// (an opponent who gives up or clears at once) belongs to the new round; it is kept and applied
// once the board exists. Main thread only.
bool roundStartPending = false;
std::optional<int> resultForPendingRound;

// Runs an Adapter callback 0.01 s later on the scene running now (dropped with that scene). A
// call applied before the first scene runs (held through start-up) waits for the next frame.
void scheduleOnRunningScene(void (Adapter::*callback)(float), const char* key, const void* retry,
                            bool mayWait = true) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        if (mayWait) {
            director->runOnMainThreadOnce(retry, [callback, key, retry] {
                scheduleOnRunningScene(callback, key, retry, false);
            });
        }
        return;
    }
    scene->scheduleOnce([callback](float dt) { (Adapter::getInstance()->*callback)(dt); },
                        NativeBridge::kSceneChangeDelay, key);
}

void applySession(HostInbox::Batch& batch) {
    GameManager* session = GameManager::getInstance();
    if (batch.signedIn) session->setGoogleSignIn(*batch.signedIn);
    if (batch.opponentReady) session->setReadyForStart(true);
    if (batch.opponentCounter) {
        session->setEnemyMineCount(batch.opponentCounter->first);
        session->setEnemyLife(batch.opponentCounter->second);
    }
    if (batch.opponentName) session->setEnemyName(batch.opponentName->c_str());
    if (batch.opponentCountry) session->setEnemyNationalCode(batch.opponentCountry->c_str());
    if (batch.country) session->setMyNationalCode(batch.country->c_str());
    if (batch.version) session->setVersion(batch.version->c_str());
    if (batch.prices) session->setInappPrice(batch.prices->c_str());
    if (batch.language) {
        session->setMyLanguage(batch.language->c_str());
        StringUtil::Instance()->loadTxt(session->getMyLanguageCode());
    }
}

// A result counts only in an online game: a stale one after leaving it does nothing.
void applyResult(int code) {
    GameManager* session = GameManager::getInstance();
    if (!session->isNetwork()) return;
    if (roundStartPending) {
        resultForPendingRound = code;
        return;
    }
    session->setWin(code != host_in::kOpponentCleared);
    session->setGameFinish(true);
}

void applyStart(const std::array<int, 3>& start, std::optional<std::uint64_t> seed,
                bool safeStart) {
    roundStartPending = true;
    resultForPendingRound.reset();
    // The match starts here: from now on the opponent's results count.
    GameManager::getInstance()->setNetwork(true);
    GameManager::getInstance()->setGameMode(start[0]);
    GameManager::getInstance()->setRoundSeed(seed, safeStart);
    PlayerInfo* player = PlayerInfo::getInstance();
    player->setMapLevel(
        std::clamp(start[1], NativeBridge::kFirstMapLevel, NativeBridge::kLastMapLevel));
    player->setMaxBomb(start[2]);
    scheduleOnRunningScene(&Adapter::startGame, "startGame", &kStartGameKey);
}

// The cloud values first, so that the saves of the other progress calls include them. What
// changed is saved before this returns; what changes nothing is not written again.
void applyProgress(const HostInbox::Progress& progress) {
    PlayerInfo* player = PlayerInfo::getInstance();
    bool unsaved = progress.cloud && player->mergeCloud(*progress.cloud);
    // A numbered purchase the stock already holds (given again after a crash or a failed write)
    // adds nothing. The id of the last one taken is saved in the integer table, with the hints
    // it adds, so both reach the disk together; a continue (another table) is saved before the
    // id, so that a kill in between leaves the id unsaved and the continue, given again, is only
    // set again.
    HintGrants hints = progress.hints;
    const int heldId = player->getPurchaseId();
    int lastId = heldId;
    bool continueBought = progress.continueBought;
    for (const auto& [id, product] : progress.purchases) {
        if (id <= lastId) continue;
        lastId = id;
        if (product == host_product::kContinue) {
            continueBought = true;
        } else {
            hints.add(HostInbox::hintsOf(product));
        }
    }
    if (continueBought) {
        player->setContinueAble(true);
        unsaved = false;
    }
    if (lastId != heldId) {
        player->setPurchaseId(lastId);
        unsaved = true;
    }
    if (!hints.empty()) {
        player->setHintItem(hints.applyTo(player->getHintItem()));
        unsaved = false;
    }
    for (int flag = 0; flag < HostInbox::kAchievementFlags; ++flag) {
        const int number = host_out::kFirstAchievement + flag;
        if (progress.achievements.test(static_cast<std::size_t>(flag)) &&
            !player->isAchieved(number)) {
            player->callback_Achievement(number);
            unsaved = false;
        }
    }
    if (progress.otherConfirmation) {
        player->callback_Achievement(*progress.otherConfirmation);
        unsaved = false;
    }
    if (unsaved) player->save();
}

void applyBatch(HostInbox::Batch batch) {
    applySession(batch);
    // A start and a result waiting together are applied in the order they arrived: a result
    // before the start is the last round's, one after it the new round's.
    if (batch.result && !batch.resultAfterStart) applyResult(*batch.result);
    if (batch.start) applyStart(*batch.start, batch.startSeed, batch.startSafeStart);
    if (batch.result && batch.resultAfterStart) applyResult(*batch.result);
    if (batch.invitation) {
        scheduleOnRunningScene(&Adapter::showInvitePopup, "showInvitePopup", &kInvitePopupKey);
    }
    applyProgress(batch.progress);
}

void drainLocked() {
    applyBatch(HostInbox::getInstance()->take());
}

void drain() {
    const std::lock_guard lock(progressMutex);
    drainLocked();
}

// After a call was added to the inbox: on the main thread it takes effect at once, from another
// thread at the start of the next frame, except that in the background its progress is applied
// and saved at once; before start-up it waits for progressLoaded.
void deliver() {
    if (!progressReady.load()) return;
    engine::Director* director = engine::Director::getInstance();
    if (director->isMainThread()) {
        drain();
        return;
    }
    {
        const std::lock_guard lock(progressMutex);
        if (inBackground) applyProgress(HostInbox::getInstance()->takeProgress());
    }
    director->runOnMainThreadOnce(&kDrainKey, [] { drain(); });
}

}  // namespace

void NativeBridge::receiveData(int code) {
    if (HostInbox::getInstance()->addData(code)) deliver();
}

void NativeBridge::receiveDataII(int code, int a, int b) {
    if (HostInbox::getInstance()->addDataII(code, a, b)) deliver();
}

void NativeBridge::receiveDataString(int code, const char* text) {
    if (HostInbox::getInstance()->addDataString(code, text ? text : "")) deliver();
}

void NativeBridge::onlineRoundBuilt() {
    roundStartPending = false;
    if (!resultForPendingRound) return;
    const int code = *resultForPendingRound;
    resultForPendingRound.reset();
    applyResult(code);
}

void NativeBridge::gameStart(const int8_t* bytes, size_t length) {
    if (bytes == nullptr || length < kStartMessageBytes) return;
    std::optional<std::uint64_t> seed;
    if (length >= kSeededStartBytes) {
        seed = 0;
        for (size_t i = kStartMessageBytes; i < kSeededStartBytes; ++i) {
            *seed = (*seed << 8) | static_cast<std::uint8_t>(bytes[i]);
        }
    }
    // The byte after the seed names how the mines are laid: 1 by the fair-start rule, anything
    // else (or none) plainly.
    const bool safeStart = length > kSeededStartBytes && bytes[kSeededStartBytes] == kSafeStartRule;
    HostInbox::getInstance()->addStart(bytes[0], bytes[1], bytes[2], seed, safeStart);
    deliver();
}

void NativeBridge::callbackAchievement(int number) {
    HostInbox::getInstance()->addAchievement(number);
    deliver();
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

std::optional<std::string> NativeBridge::getStr(const char* key) {
    return StringUtil::Instance()->copyText(key);
}

void NativeBridge::progressLoaded() {
    progressReady.store(true);
    drain();
}

void NativeBridge::applyWaiting() {
    if (progressReady.load()) drain();
}

void NativeBridge::enterBackground() {
    // One step under the lock: a call arriving meanwhile is either applied here or saved by its
    // own thread.
    const std::lock_guard lock(progressMutex);
    inBackground = true;
    if (progressReady.load()) drainLocked();
}

void NativeBridge::leaveBackground() {
    const std::lock_guard lock(progressMutex);
    inBackground = false;
}

void NativeBridge::holdUntilLoaded() {
    leaveBackground();
    progressReady.store(false);
    HostInbox::getInstance()->take();
    roundStartPending = false;
    resultForPendingRound.reset();
}
