// StatisticsBook: rounds played and won per mode and level (stage number, time-attack class,
// online board), the best time of each, and the current and best winning streak, kept in SQLite
// in the data directory. A damaged file is set aside with a message and counting starts again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/services/CloudStatistics.h"
#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/SqliteDatabase.h"

class StatisticsBook {
  public:
    static constexpr const char* kFileName = "statistics.db";

    struct Row {
        std::string mode;   // "stage", "time" or "online"
        std::string level;  // the stage number, the class (c, b, a, master) or the online board
        int64_t played = 0;
        int64_t won = 0;
        std::optional<int64_t> bestMillis;
    };
    struct Streak {
        int64_t current = 0;
        int64_t best = 0;
    };

    // Null when no database can be kept at all.
    static std::unique_ptr<StatisticsBook> open(const HostContext& context);

    // Counts one finished round; a won round with a time offers it as the level's best. One
    // commit: the counts and the streak change together or not at all.
    bool record(const std::string& mode, const std::string& level, bool won,
                std::optional<int64_t> millis);
    // Every level that has a row, by mode and then level (stages in number order).
    std::vector<Row> rows();
    Streak streak();

    // Every row of a level the game plays, and the streak, as the cloud document carries them.
    CloudStatistics snapshot();
    // Takes in statistics from the cloud document: per level the larger counts and the shorter
    // best time, and the larger streaks, in one commit. Taking the same in twice changes nothing.
    bool absorb(const CloudStatistics& statistics);

  private:
    explicit StatisticsBook(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

    std::unique_ptr<SqliteDatabase> db_;
};
