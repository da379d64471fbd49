// AchievementBook: unlocked achievements, progress values and the best time of each time-attack
// class with its date, kept in SQLite in the data directory. A damaged file is set aside with a
// message and a new one is filled again from the game's progress. Commits survive the process
// being killed; what a power cut may take is filled again from the progress at the next open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/SqliteDatabase.h"

class AchievementBook {
  public:
    static constexpr const char* kFileName = "achievements.db";
    static constexpr int kClassCount = 4;  // c, b, a, master

    struct Entry {
        int number = 0;
        int64_t progress = 0;
        std::optional<int64_t> unlockedAt;
    };
    struct BestTime {
        int classIndex = 0;
        int64_t millis = 0;
        int64_t achievedAt = 0;
    };

    // Null when no database can be kept at all.
    static std::unique_ptr<AchievementBook> open(const HostContext& context);

    // True when the unlock is stored (also when it was stored before).
    bool unlock(int number, int64_t now);
    // Keeps the larger of the stored and the given value; true when stored.
    bool setProgress(int number, int64_t value);
    // Keeps the time when the class has none or it is faster; negative times are no time.
    // True when stored or when the stored time is as good.
    bool offerBestTime(int classIndex, int64_t millis, int64_t now);
    // Every achievement that has a row, by number.
    std::vector<Entry> entries();
    std::vector<BestTime> bestTimes();
    // Runs the updates of `work` as one commit; false when it was rolled back.
    bool together(const std::function<bool()>& work) { return db_->transaction(work); }

  private:
    explicit AchievementBook(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

    std::unique_ptr<SqliteDatabase> db_;
};
