// CloudStatistics: the statistics (rounds played and won, best times, the winning streak) as the
// cloud document carries them, under its member "statistics", so that two computers sharing the
// document share them too. The merge loses nothing and can be repeated: per level the larger
// counts and the shorter best time, and the larger streaks. Levels the game has no such round
// for, and counts no real play can reach, are refused: they count as missing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

struct CloudStatistics {
    static constexpr const char* kMember = "statistics";
    // More rounds than a lifetime of play; the bound keeps the document within its size.
    static constexpr int64_t kMaxCount = 10'000'000;
    // A best time of more than a hundred hours is no best time.
    static constexpr int64_t kMaxMillis = 360'000'000;

    struct Level {
        int64_t played = 0;
        int64_t won = 0;
        std::optional<int64_t> bestMillis;
        bool operator==(const Level&) const = default;
    };
    // By (mode, level): "stage" 1 to 1000, "time" c, b, a, master, "online" the numbered boards.
    std::map<std::pair<std::string, std::string>, Level> levels;
    int64_t currentStreak = 0;
    int64_t bestStreak = 0;

    bool empty() const { return levels.empty() && currentStreak == 0 && bestStreak == 0; }
    bool operator==(const CloudStatistics&) const = default;

    // Whether the game plays rounds of this mode and level.
    static bool isKnownLevel(const std::string& mode, const std::string& level);
    // The member "statistics" of a document; empty when missing. Each refused entry adds a line
    // saying what was refused to *refused, when given.
    static CloudStatistics read(const Json::Value& root, std::vector<std::string>* refused);
    static CloudStatistics merged(const CloudStatistics& a, const CloudStatistics& b);
    // The member's value: {"streak": [current, best], "rounds": {mode: {level: [played, won,
    // best or null]}}}.
    Json::Value toJson() const;
};
