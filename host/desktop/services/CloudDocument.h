// CloudDocument: the cloud-save document the game sends with message 69 and receives with 70,
// read with the game's rules (missing or non-number members take their defaults) and merged so
// that no value is ever lowered.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct CloudDocument {
    static constexpr int kClassCount = 4;  // c, b, a, master
    static constexpr double kNoTime = -1;

    int clearLevel = 0;
    int wins = 0;
    std::array<double, kClassCount> times{kNoTime, kNoTime, kNoTime, kNoTime};

    // Nullopt when the text is not a JSON object.
    static std::optional<CloudDocument> parse(std::string_view text);
    // The higher clear level and win count, and per class the faster time (a class with no time
    // takes the other's).
    static CloudDocument merged(const CloudDocument& a, const CloudDocument& b);
    // Indented JSON with the six members.
    std::string toJson() const;
};
