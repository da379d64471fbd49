// PlayerInfo: the player's progress (stages cleared, time-attack bests, hints, wins, flags, the
// player identifier) kept in the typed store, plus the values that live only for this run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/host/HostMessage.h"
#include "game/progress/RoundRecord.h"

class DataSaveManager;
struct CloudProgress;

// Every lasting value is saved under a fixed key of the typed store, and every setter of a lasting
// value saves the whole record before it returns.
//
// Threads: the record has no lock. Everything here is called on the main thread; the host
// messages that change progress (hint and continue grants, achievement confirmations, the cloud
// merge, the online board parameters) are handed to the main thread by the host bridge before
// they reach this record, except in the background, where the main thread runs no game code and
// the bridge applies them under its own lock on the calling thread; so the record is never
// changed or saved by two threads at once.
class PlayerInfo {
  public:
    // Store keys of the lasting values.
    enum Key : int {
        KEY_HINT_ITEM = 0,
        KEY_CLEAR_LEVEL = 1,
        KEY_TIME_ATTACK_C = 2,      // classes c, b, a, master use keys 2 to 5
        KEY_ACHIEVEMENT_FIRST = 6,  // flags of messages 46 to 61 use keys 6 to 21
        KEY_ATTENDANCE_DAY = 22,
        KEY_NET_WIN_COUNT = 23,
        KEY_FACEBOOK_LIKE_POPUP = 24,
        KEY_REVIEW_POPUP = 25,
        KEY_SOUND = 26,
        KEY_TIP_SCREEN_COUNT = 27,
        KEY_USE_AGREE = 28,
        KEY_UUID = 29,
        KEY_CONTINUE_ABLE = 30,
        KEY_PURCHASE_ID = 31,  // the id of the last store purchase the stock holds
    };

    // One flag per achievement the host confirms.
    static constexpr int kAchievementCount =
        host_out::kLastAchievement - host_out::kFirstAchievement + 1;
    static constexpr int kTimeAttackClassCount = 4;
    static constexpr int kMaxLevel = 1000;
    static constexpr int kShortUuidLength = 12;
    // The ranges values are kept in when they are loaded or merged, so that no later step can
    // overflow: far more hints than can be bought, far more wins than can be played.
    static constexpr int kMaxHintItem = 1000000;
    static constexpr int kMaxNetWinCount = 1000000;
    // The shortest best time, in seconds, a board of each time-attack class (c, b, a, master) can
    // be cleared in. Of 2,000 random boards per class (500 of the master's), with only the first
    // cell kept free, the simplest still took 105, 126, 347 and 686 openings (its "3BV": blank
    // regions plus numbers next to none); the floor is half of that at 20 taps a second, some
    // eight times faster than the fastest players, so that no time really played is refused.
    static constexpr std::array<float, 4> kShortestTimes = {2.5f, 3.0f, 8.0f, 17.0f};

    // The game's record, saved through DataSaveManager::Instance().
    static PlayerInfo* getInstance();

    // A record with the defaults that saves through the given store (which must outlive it).
    explicit PlayerInfo(DataSaveManager& store);
    PlayerInfo(const PlayerInfo&) = delete;
    PlayerInfo& operator=(const PlayerInfo&) = delete;

    // Loads the store's files and reads every lasting value, with its default when absent and
    // brought into its range when out of it.
    void load();
    // Writes every lasting value into the store and flushes the store's files.
    void save();
    // Whether the last save reached the files whole (true before the first).
    bool isSaved() const { return saved_; }

    // Run-only: the stage being played (1 to 1000), or 10 to 13 for time-attack classes.
    int getCurrentLevel() const { return currentLevel_; }
    void setCurrentLevel(int level);

    // In stage mode (GameManager::kStageMode) a stage the player has reached, 1 to the one after
    // the clear level; in time-attack mode the classes c, b and a (levels 10 to 12) and master
    // (13) once it is open. Other levels can be played (from the command line) but record nothing.
    bool isLevelOpen(int gameMode, int level) const;

    // Run-only: the finished round was resumed with a continue; set by the HUD at the round's end.
    void setRoundContinued(bool continued) { roundContinued_ = continued; }
    // What the round of this mode that just ended at the current level may put in the records.
    RoundRecord getRoundRecord(int gameMode) const;
    // Tells the host how the round that just ended went (host message 33), unless it was
    // continued or is of a level not open: a round counts once, at its first end.
    void sendRoundPlayed(int gameMode, bool online, bool won) const;

    int getClearLevel() const { return clearLevel_; }
    // Records a cleared stage: raises the clear level, runs the achievement check, saves. The
    // grade is not kept.
    void setClearGrade(int stage, int grade);
    void setClearLevel(int stage);

    // Run-only: the finished round's playing time in seconds.
    float getClearTime() const { return clearTime_; }
    void setClearTime(float seconds) { clearTime_ = seconds; }

    // Best time of class 0 (c), 1 (b), 2 (a) or 3 (master) in seconds; -1 when none.
    float getTimeAttackClearTime(int classIndex) const;
    // Offers a time; returns true when it became the class's best (then saved and reported).
    bool setTimeAttackClearTime(int classIndex, float seconds);
    bool isTimeAttackMasterLevelOpen() const;

    int getHintItem() const { return hintItem_; }
    // Saves the stock, brought into 0 to kMaxHintItem.
    void setHintItem(int count);

    void setIncreaseWinCount();
    int getNetWinCount() const { return netWinCount_; }

    // The host confirms achievement message 46 to 61; other numbers set nothing. Saves always.
    void callback_Achievement(int msg);
    // True once the host has confirmed achievement message 46 to 61; false for other numbers.
    bool isAchieved(int msg) const;
    // Sends the achievement and leaderboard messages the current progress calls for.
    void sendAchievement();

    int getAttendanceDay() const { return attendanceDay_; }
    void setAttendanceDay(int day);

    bool isFacebookLikePopup() const { return facebookLikePopup_; }
    void setFacebookLikePopup(bool shown);

    // The setter does not save; the value reaches the files with the next save.
    bool isReviewPopup() const { return reviewPopup_; }
    void setReviewPopup(bool done) { reviewPopup_ = done; }

    int getTipScreenCount() const { return tipScreenCount_; }
    // Counts one more showing of the tips scene and saves.
    void setTipScreenCount();

    bool isUseAgree() const { return useAgree_; }
    // Records the terms agreement and saves.
    void setUseAgree();

    bool isContinueAble() const { return continueAble_; }
    void setContinueAble(bool able);

    // The id of the last store purchase given to the stock (0 before any with an id). The setter
    // does not save: the grant it goes with saves it with the stock.
    int getPurchaseId() const { return purchaseId_; }
    void setPurchaseId(int id) { purchaseId_ = id; }

    bool isSound() const { return sound_; }
    void setSound(bool on);

    // Run-only online board parameters from the host.
    int getMapLevel() const { return mapLevel_; }
    void setMapLevel(int level) { mapLevel_ = level; }
    int getMaxBomb() const { return maxBomb_; }
    void setMaxBomb(int count) { maxBomb_ = count; }

    // Generates a new time-based player identifier from the system clock and saves.
    void createUUID();
    // The last 12 characters of the identifier (empty until one exists), owned by the record and
    // valid until the identifier changes.
    const char* getUUID() const;
    // The full 36-character identifier.
    const std::string& getFullUUID() const { return uuid_; }

    // Sends the cloud document (host message 69).
    void save_cloud();
    // Merges a cloud document received from the host; nothing is saved.
    void load_cloud(const char* json);
    // Merges a document's values (or several folded into one); true when the progress changed.
    // Nothing is saved.
    bool mergeCloud(const CloudProgress& cloud);

    // The identifier for a clock reading: seconds and microseconds of the time stamp, and the
    // whole seconds read again for the clock-sequence value.
    static std::string makeUUID(uint64_t seconds, uint64_t microseconds, uint64_t secondsAgain);

  private:
    static constexpr int kDefaultHintItem = 5;
    static constexpr float kNoTime = -1.0f;
    static constexpr int kDefaultAttendanceDay = -1;

    void raiseClearLevel(int stage);

    DataSaveManager& store_;

    int hintItem_ = kDefaultHintItem;
    int clearLevel_ = 0;
    std::array<float, kTimeAttackClassCount> timeAttack_{kNoTime, kNoTime, kNoTime, kNoTime};
    std::array<bool, kAchievementCount> achievements_{};
    int attendanceDay_ = kDefaultAttendanceDay;
    int netWinCount_ = 0;
    bool facebookLikePopup_ = false;
    bool reviewPopup_ = false;
    bool sound_ = true;
    int tipScreenCount_ = 0;
    bool useAgree_ = false;
    std::string uuid_;
    bool continueAble_ = false;
    int purchaseId_ = 0;
    bool saved_ = true;

    int currentLevel_ = 1;
    float clearTime_ = 0.0f;
    bool roundContinued_ = false;
    int mapLevel_ = 0;
    int maxBomb_ = 0;
};
