// PlayerInfo: saving and loading the progress keys, the achievement check, time-attack bests, the
// player identifier and the cloud document.
#include "game/progress/PlayerInfo.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>

#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/storage/DataSaveManager.h"

namespace {

constexpr int kMasterClass = 3;

// Clear-level thresholds of messages 46 to 54, and win-count thresholds of messages 57 to 60.
constexpr std::array<int, 9> kClearThresholds = {1, 3, 5, 10, 30, 50, 100, 300, 500};
constexpr std::array<int, 4> kWinThresholds = {1, 3, 10, 100};

constexpr std::array<const char*, 4> kCloudClassMembers = {
    "timeattack_class_c", "timeattack_class_b", "timeattack_class_a", "timeattack_class_m"};

// A time in whole milliseconds, truncated toward zero; -1 s gives -1000.
int toMillis(float seconds) {
    const float ms = std::trunc(seconds * 1000.0f);
    if (!(ms > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(ms < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(ms);
}

// A usable best time: finite and positive.
bool isValidTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0;
}

// A cloud member read as an integer; missing when absent, not a number or out of range.
std::optional<int> cloudInt(const Json::Value& root, const char* name) {
    const Json::Value& v = root[name];
    if (!v.isNumeric() || !v.isConvertibleTo(Json::intValue)) return std::nullopt;
    return v.asInt();
}

// A cloud member read as a best time; missing unless it is a finite float no shorter than the
// class's board can be cleared in.
std::optional<float> cloudTime(const Json::Value& root, const char* name, float shortest) {
    const Json::Value& v = root[name];
    if (!v.isNumeric()) return std::nullopt;
    const double d = v.asDouble();
    if (!std::isfinite(d) || d < shortest ||
        d > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// Parses JSON text into an object; false when it does not parse or is not an object.
bool parseObject(const char* text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // The document is flat; a low depth limit keeps hostile nesting cheap.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    const char* end = text + std::strlen(text);
    try {
        if (!reader->parse(text, end, &root, &errors)) return false;
    } catch (const Json::Exception&) {
        // The reader throws when the nesting limit is exceeded; that is a document that does not
        // parse.
        return false;
    }
    return root.isObject();
}

}  // namespace

PlayerInfo* PlayerInfo::getInstance() {
    static PlayerInfo* instance = new PlayerInfo(*DataSaveManager::Instance());
    return instance;
}

PlayerInfo::PlayerInfo(DataSaveManager& store) : store_(store) {}

void PlayerInfo::load() {
    store_.load();
    // The files are outside input: every count is brought into its range before any arithmetic.
    hintItem_ = std::clamp(store_.getInt(KEY_HINT_ITEM, kDefaultHintItem), 0, kMaxHintItem);
    clearLevel_ = std::clamp(store_.getInt(KEY_CLEAR_LEVEL, 0), 0, kMaxLevel);
    for (int i = 0; i < kTimeAttackClassCount; ++i) {
        // A damaged time (not a number, zero or negative) could never be beaten; it counts as none.
        const float stored = store_.getFloat(KEY_TIME_ATTACK_C + i, kNoTime);
        timeAttack_[i] = isValidTime(stored) ? stored : kNoTime;
    }
    for (int i = 0; i < kAchievementCount; ++i) {
        achievements_[i] = store_.getBool(KEY_ACHIEVEMENT_FIRST + i, false);
    }
    attendanceDay_ = store_.getInt(KEY_ATTENDANCE_DAY, kDefaultAttendanceDay);
    netWinCount_ = std::clamp(store_.getInt(KEY_NET_WIN_COUNT, 0), 0, kMaxNetWinCount);
    facebookLikePopup_ = store_.getBool(KEY_FACEBOOK_LIKE_POPUP, false);
    reviewPopup_ = store_.getBool(KEY_REVIEW_POPUP, false);
    sound_ = store_.getBool(KEY_SOUND, true);
    tipScreenCount_ = std::max(store_.getInt(KEY_TIP_SCREEN_COUNT, 0), 0);
    useAgree_ = store_.getBool(KEY_USE_AGREE, false);
    uuid_ = store_.getString(KEY_UUID, "");
    continueAble_ = store_.getBool(KEY_CONTINUE_ABLE, false);
    purchaseId_ = std::max(store_.getInt(KEY_PURCHASE_ID, 0), 0);
}

void PlayerInfo::save() {
    store_.saveInt(KEY_HINT_ITEM, hintItem_);
    store_.saveInt(KEY_CLEAR_LEVEL, clearLevel_);
    store_.saveInt(KEY_ATTENDANCE_DAY, attendanceDay_);
    store_.saveInt(KEY_NET_WIN_COUNT, netWinCount_);
    store_.saveInt(KEY_TIP_SCREEN_COUNT, tipScreenCount_);
    // Kept only once a numbered purchase was taken, so that other records are written as before.
    if (purchaseId_ > 0) store_.saveInt(KEY_PURCHASE_ID, purchaseId_);
    for (int i = 0; i < kTimeAttackClassCount; ++i) {
        store_.saveFloat(KEY_TIME_ATTACK_C + i, timeAttack_[i]);
    }
    for (int i = 0; i < kAchievementCount; ++i) {
        store_.saveBool(KEY_ACHIEVEMENT_FIRST + i, achievements_[i]);
    }
    store_.saveBool(KEY_FACEBOOK_LIKE_POPUP, facebookLikePopup_);
    store_.saveBool(KEY_REVIEW_POPUP, reviewPopup_);
    store_.saveBool(KEY_SOUND, sound_);
    store_.saveBool(KEY_USE_AGREE, useAgree_);
    store_.saveBool(KEY_CONTINUE_ABLE, continueAble_);
    store_.saveString(KEY_UUID, uuid_);
    saved_ = store_.flush();
}

void PlayerInfo::setCurrentLevel(int level) {
    currentLevel_ = std::min(level, kMaxLevel);
}

bool PlayerInfo::isLevelOpen(int gameMode, int level) const {
    if (gameMode == GameManager::kStageMode) return level >= 1 && level <= clearLevel_ + 1;
    if (gameMode != GameManager::kTimeAttackMode) return false;
    const int classIndex = level - GameManager::kFirstTimeAttackLevel;
    if (classIndex == kMasterClass) return isTimeAttackMasterLevelOpen();
    return classIndex >= 0 && classIndex < kMasterClass;
}

RoundRecord PlayerInfo::getRoundRecord(int gameMode) const {
    if (!isLevelOpen(gameMode, currentLevel_)) return RoundRecord::kNotOpen;
    return roundContinued_ ? RoundRecord::kContinued : RoundRecord::kRecorded;
}

void PlayerInfo::raiseClearLevel(int stage) {
    clearLevel_ = std::max(clearLevel_, stage);
}

void PlayerInfo::setClearGrade(int stage, int /*grade*/) {
    setClearLevel(stage);
}

void PlayerInfo::setClearLevel(int stage) {
    raiseClearLevel(stage);
    sendAchievement();
    save();
}

float PlayerInfo::getTimeAttackClearTime(int classIndex) const {
    if (classIndex < 0 || classIndex >= kTimeAttackClassCount) return kNoTime;
    return timeAttack_[classIndex];
}

bool PlayerInfo::setTimeAttackClearTime(int classIndex, float seconds) {
    if (classIndex < 0 || classIndex >= kTimeAttackClassCount) return false;
    // A round's time is finite and positive; anything else would become a best no time can beat.
    if (!isValidTime(seconds)) return false;
    float& best = timeAttack_[classIndex];
    if (best != kNoTime && !(best > seconds)) return false;
    best = seconds;
    save();
    if (classIndex == kMasterClass) {
        Adapter::getInstance()->send(host_out::kMasterScore, toMillis(seconds), 0);
    }
    sendAchievement();
    return true;
}

bool PlayerInfo::isTimeAttackMasterLevelOpen() const {
    return timeAttack_[0] > 0 && timeAttack_[1] > 0 && timeAttack_[2] > 0;
}

void PlayerInfo::setHintItem(int count) {
    hintItem_ = count;
    save();
}

void PlayerInfo::setIncreaseWinCount() {
    if (netWinCount_ < INT_MAX) ++netWinCount_;
    sendAchievement();
    save();
}

bool PlayerInfo::isAchieved(int msg) const {
    const int index = msg - host_out::kFirstAchievement;
    return index >= 0 && index < kAchievementCount && achievements_[index];
}

void PlayerInfo::callback_Achievement(int msg) {
    if (msg >= host_out::kFirstAchievement &&
        msg < host_out::kFirstAchievement + kAchievementCount) {
        achievements_[msg - host_out::kFirstAchievement] = true;
    }
    save();
}

void PlayerInfo::sendAchievement() {
    Adapter* adapter = Adapter::getInstance();
    for (std::size_t i = 0; i < kClearThresholds.size(); ++i) {
        if (clearLevel_ < kClearThresholds[i]) break;
        const int msg = host_out::kFirstClearAchievement + static_cast<int>(i);
        if (!isAchieved(msg)) adapter->send(msg);
    }
    if (!isAchieved(host_out::kClearProgress))
        adapter->send(host_out::kClearProgress, clearLevel_, 0);
    if (timeAttack_[kMasterClass] > kNoTime && !isAchieved(host_out::kMasterCleared)) {
        adapter->send(host_out::kMasterCleared);
    }
    for (std::size_t i = 0; i < kWinThresholds.size(); ++i) {
        if (netWinCount_ < kWinThresholds[i]) break;
        const int msg = host_out::kFirstWinAchievement + static_cast<int>(i);
        if (!isAchieved(msg)) adapter->send(msg);
    }
    if (!isAchieved(host_out::kWinProgress)) adapter->send(host_out::kWinProgress, netWinCount_, 0);
    adapter->send(host_out::kMasterScore, toMillis(timeAttack_[kMasterClass]), 0);
}

void PlayerInfo::setAttendanceDay(int day) {
    attendanceDay_ = day;
    save();
}

void PlayerInfo::setFacebookLikePopup(bool shown) {
    facebookLikePopup_ = shown;
    save();
}

void PlayerInfo::setTipScreenCount() {
    if (tipScreenCount_ < INT_MAX) ++tipScreenCount_;
    save();
}

void PlayerInfo::setUseAgree() {
    useAgree_ = true;
    save();
}

void PlayerInfo::setContinueAble(bool able) {
    continueAble_ = able;
    save();
}

void PlayerInfo::setSound(bool on) {
    sound_ = on;
    save();
}

std::string PlayerInfo::makeUUID(uint64_t seconds, uint64_t microseconds, uint64_t secondsAgain) {
    // 100-nanosecond intervals since 15 October 1582.
    const uint64_t t = seconds * 10000000u + microseconds * 10u + 0x01B21DD213814000ull;
    auto next = [](uint64_t previous) { return previous * 214013u + 2531011u; };
    const uint64_t r1 = next(seconds);
    const uint64_t r2 = next(r1);
    const uint64_t r3 = next(r2);
    const uint64_t q = next(secondsAgain);
    auto bits = [](uint64_t v, int low, uint64_t mask) {
        return static_cast<unsigned>((v >> low) & mask);
    };

    char text[37];
    std::snprintf(text, sizeof text, "%8.8X-%4.4X-%4.4X-%2.2X%2.2X-", bits(t, 0, 0xFFFFFFFF),
                  bits(t, 32, 0xFFFF), bits(t, 48, 0xFFFF) | 0x1000u, 0x80u | bits(q, 24, 0x3F),
                  bits(q, 16, 0xFF));
    // The node: six random bytes, the first made odd to mark it as not a hardware address.
    std::snprintf(text + 24, sizeof text - 24, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                  (bits(r1, 16, 0xFF) & 0xFEu) | 0x01u, bits(r1, 24, 0x7F), bits(r2, 16, 0xFF),
                  bits(r2, 24, 0x7F), bits(r3, 16, 0xFF), bits(r3, 24, 0x7F));
    return std::string(text, 36);
}

void PlayerInfo::createUUID() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const uint64_t seconds = static_cast<uint64_t>(micros / 1000000);
    const uint64_t secondsAgain = static_cast<uint64_t>(std::time(nullptr));
    uuid_ = makeUUID(seconds, static_cast<uint64_t>(micros % 1000000), secondsAgain);
    save();
}

const char* PlayerInfo::getUUID() const {
    // The tail of the identifier's own characters, so no copy can fall out of step with it.
    if (uuid_.size() < kShortUuidLength) return "";
    return uuid_.c_str() + (uuid_.size() - kShortUuidLength);
}

void PlayerInfo::save_cloud() {
    Json::Value root(Json::objectValue);
    root["normal_clear_level"] = clearLevel_;
    root["multi_win"] = netWinCount_;
    for (int i = 0; i < kTimeAttackClassCount; ++i) {
        root[kCloudClassMembers[i]] = static_cast<double>(timeAttack_[i]);
    }
    Json::StyledWriter writer;
    const std::string text = writer.write(root);
    Adapter::getInstance()->send(host_out::kCloudSave, text.c_str());
}

void PlayerInfo::load_cloud(const char* json) {
    Json::Value root;
    if (!json || !parseObject(json, root)) return;
    // A stage number past the last stage cannot have been cleared: such a document is refused
    // there, not taken as the last stage.
    const int cloudClear = cloudInt(root, "normal_clear_level").value_or(0);
    if (cloudClear <= kMaxLevel) clearLevel_ = std::max(clearLevel_, cloudClear);
    // A win count past the range is no count this game keeps; it is ignored.
    const int cloudWins = cloudInt(root, "multi_win").value_or(0);
    if (cloudWins <= kMaxNetWinCount) netWinCount_ = std::max(netWinCount_, cloudWins);
    for (int i = 0; i < kTimeAttackClassCount; ++i) {
        const float cloud =
            cloudTime(root, kCloudClassMembers[i], kShortestTimes[i]).value_or(kNoTime);
        float& local = timeAttack_[i];
        if (cloud == kNoTime) continue;
        if (local == kNoTime || cloud < local) local = cloud;
    }
}
