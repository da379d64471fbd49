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
#include <ctime>
#include <optional>
#include <string>

#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/CloudProgress.h"
#include "game/storage/DataSaveManager.h"

namespace {

// Holds the player's lasting progress in memory and mirrors it in the typed key store: load fills
// the fields, bringing counts and times into range, and save writes the whole record back and
// flushes it. Setters of lasting progress change a field and then call save, so a single change
// rewrites the complete record. Progress that counts for achievements also goes through
// sendAchievement, which repeats its messages to the host until callback_Achievement marks them
// confirmed. The cloud methods work on the same fields but do not save. load has to run before the
// first save, or the defaults would be written over the stored values.
constexpr int kMasterClass = 3;

// Clear-level thresholds of messages 46 to 54, and win-count thresholds of messages 57 to 60.
constexpr std::array<int, 9> kClearThresholds = {1, 3, 5, 10, 30, 50, 100, 300, 500};
// Both tables have to stay in ascending order, because sendAchievement stops at the first
// threshold not reached. The position in the table is added to the first message number, so
// inserting a value would shift the messages after it.
constexpr std::array<int, 4> kWinThresholds = {1, 3, 10, 100};

// A time in whole milliseconds, truncated toward zero; -1 s gives -1000.
int toMillis(float seconds) {
    const float ms = std::trunc(seconds * 1000.0f);
    // The negated comparison also catches not-a-number, which fails any comparison, so the cast
    // below is not reached with a value an int cannot hold.
    if (!(ms > static_cast<float>(INT_MIN))) return INT_MIN;
    // As a float INT_MAX rounds up to 2147483648, so the comparison has to be strict; the next
    // lower float, 2147483520, still fits an int.
    if (!(ms < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(ms);
}

// A usable best time: finite and positive.
bool isValidTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0;
}

}  // namespace

PlayerInfo* PlayerInfo::getInstance() {
    // Built on first use and never deleted, so the pointer stays valid to the end of the run. The
    // record holds only defaults until load is called.
    static PlayerInfo* instance = new PlayerInfo(*DataSaveManager::Instance());
    return instance;
}

PlayerInfo::PlayerInfo(DataSaveManager& store) : store_(store) {}

void PlayerInfo::load() {
    store_.load();
    // The files are outside input: every count is brought into its range before any arithmetic.
    hintItem_ = std::clamp(store_.getInt(KEY_HINT_ITEM, kDefaultHintItem), 0, kMaxHintItem);
    // The upper bound also keeps clearLevel_ + 1 in isLevelOpen from overflowing.
    clearLevel_ = std::clamp(store_.getInt(KEY_CLEAR_LEVEL, 0), 0, kMaxLevel);
    for (int i = 0; i < kTimeAttackClassCount; ++i) {
        // A damaged time (not a number, zero or negative) could never be beaten; it counts as none.
        const float stored = store_.getFloat(KEY_TIME_ATTACK_C + i, kNoTime);
        // kNoTime itself fails the validity test, so an absent key and a damaged value both end as
        // exactly -1. setTimeAttackClearTime relies on that when it compares with kNoTime.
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
    // A negative id becomes 0, which save takes as no numbered purchase and does not write.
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
    // The flush comes after all values are in the store, so the files receive one consistent
    // record. Its result is kept for isSaved; save itself reports nothing to its caller.
    saved_ = store_.flush();
}

void PlayerInfo::setCurrentLevel(int level) {
    // Only the upper end is limited; a level of 0 or below is kept as given and is later refused
    // by isLevelOpen.
    currentLevel_ = std::min(level, kMaxLevel);
}

bool PlayerInfo::isLevelOpen(int gameMode, int level) const {
    // With a clear level of 7, stages 1 to 8 are open: the cleared ones and the next.
    if (gameMode == GameManager::kStageMode) return level >= 1 && level <= clearLevel_ + 1;
    if (gameMode != GameManager::kTimeAttackMode) return false;
    const int classIndex = level - GameManager::kFirstTimeAttackLevel;
    // Level 13 gives class index 3, the master class, which depends on the other three best times.
    // Levels 10 to 12 give 0 to 2 and need no earlier progress.
    if (classIndex == kMasterClass) return isTimeAttackMasterLevelOpen();
    return classIndex >= 0 && classIndex < kMasterClass;
}

RoundRecord PlayerInfo::getRoundRecord(int gameMode) const {
    // A level that is not open takes precedence over a continue, because such a round records
    // nothing at all, while a continued one may still count as a stage clear.
    if (!isLevelOpen(gameMode, currentLevel_)) return RoundRecord::kNotOpen;
    return roundContinued_ ? RoundRecord::kContinued : RoundRecord::kRecorded;
}

void PlayerInfo::sendRoundPlayed(int gameMode, bool online, bool won) const {
    static constexpr std::array<const char*, kTimeAttackClassCount> kClassNames = {"c", "b", "a",
                                                                                   "master"};
    std::string mode;
    std::string level;
    std::string outcome = won ? "won" : "lost";
    // An online round is reported without the record check, since it is played on the host's board
    // and has no stage or class of its own. Its level is the map level last set by the host.
    if (online) {
        mode = "online";
        level = std::to_string(mapLevel_);
    } else {
        if (getRoundRecord(gameMode) != RoundRecord::kRecorded) return;
        const int classIndex = currentLevel_ - GameManager::kFirstTimeAttackLevel;
        const bool timeAttack = gameMode == GameManager::kTimeAttackMode;
        // Keeps the index inside kClassNames even if the rules of isLevelOpen are changed.
        if (timeAttack && (classIndex < 0 || classIndex >= kTimeAttackClassCount)) return;
        mode = timeAttack ? "time" : "stage";
        level = timeAttack ? kClassNames[static_cast<std::size_t>(classIndex)]
                           : std::to_string(currentLevel_);
        // A won offline round carries its time after a space: 12.5 seconds gives "won 12500". An
        // unusable time is left out and the outcome is plain "won".
        if (won && isValidTime(clearTime_)) outcome += " " + std::to_string(toMillis(clearTime_));
    }
    Adapter::getInstance()->send(host_out::kRoundPlayed, mode.c_str(), level.c_str(),
                                 outcome.c_str());
}

void PlayerInfo::raiseClearLevel(int stage) {
    // Replaying an earlier stage leaves the level alone: with level 20, clearing stage 5 keeps 20.
    clearLevel_ = std::max(clearLevel_, stage);
}

void PlayerInfo::setClearGrade(int stage, int /*grade*/) {
    setClearLevel(stage);
}

void PlayerInfo::setClearLevel(int stage) {
    // The level is raised first, because both the achievement check and the save read the field.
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
    // A first time is taken whatever it is; after that only a strictly shorter one counts, so
    // equalling the best returns false and causes no save or message.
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
    // A class without a time holds -1, so the test is true only when c, b and a all have a best
    // time.
    return timeAttack_[0] > 0 && timeAttack_[1] > 0 && timeAttack_[2] > 0;
}

void PlayerInfo::setHintItem(int count) {
    // Kept in its range, so that adding a reward or a purchase to it never overflows.
    hintItem_ = std::clamp(count, 0, kMaxHintItem);
    save();
}

void PlayerInfo::setIncreaseWinCount() {
    // Stops at INT_MAX instead of overflowing. The range limit of kMaxNetWinCount is applied by
    // load, not here.
    if (netWinCount_ < INT_MAX) ++netWinCount_;
    sendAchievement();
    save();
}

bool PlayerInfo::isAchieved(int msg) const {
    const int index = msg - host_out::kFirstAchievement;
    // The range test comes first, so a number outside the achievement messages never indexes the
    // array.
    return index >= 0 && index < kAchievementCount && achievements_[index];
}

void PlayerInfo::callback_Achievement(int msg) {
    if (msg >= host_out::kFirstAchievement &&
        msg < host_out::kFirstAchievement + kAchievementCount) {
        achievements_[msg - host_out::kFirstAchievement] = true;
    }
    save();
}

// Works from the current totals rather than from what just changed, so an unconfirmed message goes
// out again at each check, and progress gained by a cloud merge is picked up at the next one.
void PlayerInfo::sendAchievement() {
    Adapter* adapter = Adapter::getInstance();
    for (std::size_t i = 0; i < kClearThresholds.size(); ++i) {
        // A clear level of 12 reaches 1, 3, 5 and 10, so the unconfirmed ones among messages 46 to
        // 49 are sent and the loop ends at 30.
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
    // The score has no confirmation flag and is sent at each check. Without a master time the
    // value is -1000, the -1 of kNoTime in milliseconds.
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
    // Unsigned arithmetic wraps by definition, and the bits taken below lie under bit 32, so
    // overflow of the product does not affect them. Each step feeds the next, and the node depends
    // on the first seconds value alone.
    auto next = [](uint64_t previous) { return previous * 214013u + 2531011u; };
    const uint64_t r1 = next(seconds);
    const uint64_t r2 = next(r1);
    const uint64_t r3 = next(r2);
    const uint64_t q = next(secondsAgain);
    auto bits = [](uint64_t v, int low, uint64_t mask) {
        return static_cast<unsigned>((v >> low) & mask);
    };

    char text[37];
    // Writes 24 characters, hyphens included. The 0x1000 bit marks a time-based identifier, and
    // 0x80 over a value of six bits sets the variant; the remaining fields are the time stamp from
    // its low part to its high part. The node then starts at position 24, over the terminator
    // written here.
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
    // One reading is split into whole seconds and the rest, so the two parts belong to the same
    // moment; only the clock-sequence value uses the second reading. An existing identifier is
    // replaced without a check.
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
        // A class without a time is written as -1, so the document has the same members whatever
        // the progress is.
        root[CloudProgress::kClassMembers[i]] = static_cast<double>(timeAttack_[i]);
    }
    Json::StyledWriter writer;
    const std::string text = writer.write(root);
    Adapter::getInstance()->send(host_out::kCloudSave, text.c_str());
}

void PlayerInfo::load_cloud(const char* json) {
    if (!json) return;
    // A null pointer or a document that does not parse leaves the progress as it was.
    if (const std::optional<CloudProgress> cloud = CloudProgress::parse(json)) mergeCloud(*cloud);
}

bool PlayerInfo::mergeCloud(const CloudProgress& cloud) {
    // The merge runs on a copy, and the fields are written only when something improved. With
    // level 12 and 5 wins here against 8 and 9 in the document, the result is 12 and 9 and the
    // method returns true.
    CloudProgress local;
    local.clearLevel = clearLevel_;
    local.wins = netWinCount_;
    local.bestTimes = timeAttack_;
    if (!local.merge(cloud)) return false;
    clearLevel_ = local.clearLevel;
    netWinCount_ = local.wins;
    timeAttack_ = local.bestTimes;
    return true;
}
