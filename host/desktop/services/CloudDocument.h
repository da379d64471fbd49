// CloudDocument: the cloud-save document the game sends with message 69 and receives with 70,
// read with the game's rules (missing or non-number members take their defaults) and merged so
// that no value is ever lowered. Values no real progress can hold (a count past its range, a
// best time shorter than its class's board can be cleared in, a number that is not finite) are
// refused: they count as missing, and what was refused is said.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/services/CloudStatistics.h"

struct CloudDocument {
    static constexpr int kClassCount = 4;  // c, b, a, master
    static constexpr double kNoTime = -1;
    // The game's own document has six members (some 200 bytes); the desktop adds the
    // statistics (at most some 37 KB, every level played). A larger one is not ours.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    int clearLevel = 0;
    int wins = 0;
    std::array<double, kClassCount> times{kNoTime, kNoTime, kNoTime, kNoTime};
    // Carried by the desktop's document; the game's own has none (a document without them
    // reads as empty statistics).
    CloudStatistics statistics;

    // Nullopt when the text is not a JSON object of at most kMaxBytes. Each refused member adds
    // a line saying what was refused to *refused, when given.
    static std::optional<CloudDocument> parse(std::string_view text,
                                              std::vector<std::string>* refused = nullptr);
    // The higher clear level and win count, per class the faster time (a class with no time
    // takes the other's), and the statistics merged (CloudStatistics::merged).
    static CloudDocument merged(const CloudDocument& a, const CloudDocument& b);
    // JSON on one line with the six members, and the statistics when there are any.
    std::string toJson() const;
};
