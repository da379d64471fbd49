// CloudProgress: the values a cloud document brings to the progress, and how two of them merge.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The merge keeps the higher clear level and win count and the shorter best time of each
// time-attack class, so merging documents one by one into the progress gives the same as merging
// their fold: any number of waiting documents is kept as one.
struct CloudProgress {
    static constexpr int kClassCount = 4;
    static constexpr float kNoTime = -1.0f;
    // The document's members of the best times, classes c, b, a and master.
    static constexpr std::array<const char*, kClassCount> kClassMembers = {
        "timeattack_class_c", "timeattack_class_b", "timeattack_class_a", "timeattack_class_m"};

    int clearLevel = 0;
    int wins = 0;
    std::array<float, kClassCount> bestTimes{kNoTime, kNoTime, kNoTime, kNoTime};

    // The values of a JSON document; nullopt when it does not parse as an object. Members that
    // are absent, of the wrong kind or out of range count as not given.
    static std::optional<CloudProgress> parse(std::string_view json);

    // Takes the better of each value; true when one of them changed.
    bool merge(const CloudProgress& other);
};
