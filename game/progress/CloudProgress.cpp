// CloudProgress: reading the document's members and the max/min merge.
#include "game/progress/CloudProgress.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>

#include "game/progress/PlayerInfo.h"

namespace {

// A member read as an integer; missing when absent, not a number or out of range.
std::optional<int> cloudInt(const Json::Value& root, const char* name) {
    const Json::Value& v = root[name];
    if (!v.isNumeric() || !v.isConvertibleTo(Json::intValue)) return std::nullopt;
    return v.asInt();
}

// A member read as a best time; missing unless it is a finite float no shorter than the class's
// board can be cleared in.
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
bool parseObject(std::string_view text, Json::Value& root) {
    // The game's own document is some 200 bytes; one far larger is not a document of this game.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    if (text.size() > kMaxBytes) return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // The document is flat; a low depth limit keeps hostile nesting cheap.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const Json::Exception&) {
        // The reader throws when the nesting limit is exceeded; that is a document that does not
        // parse.
        return false;
    }
    return root.isObject();
}

}  // namespace

std::optional<CloudProgress> CloudProgress::parse(std::string_view json) {
    Json::Value root;
    if (!parseObject(json, root)) return std::nullopt;
    CloudProgress values;
    // A stage number past the last stage cannot have been cleared: such a member is refused, not
    // taken as the last stage. A win count past the range is no count this game keeps.
    const int clear = cloudInt(root, "normal_clear_level").value_or(0);
    if (clear > 0 && clear <= PlayerInfo::kMaxLevel) values.clearLevel = clear;
    const int wins = cloudInt(root, "multi_win").value_or(0);
    if (wins > 0 && wins <= PlayerInfo::kMaxNetWinCount) values.wins = wins;
    for (int i = 0; i < kClassCount; ++i) {
        values.bestTimes[i] =
            cloudTime(root, kClassMembers[i], PlayerInfo::kShortestTimes[i]).value_or(kNoTime);
    }
    return values;
}

bool CloudProgress::merge(const CloudProgress& other) {
    bool changed = false;
    if (other.clearLevel > clearLevel) {
        clearLevel = other.clearLevel;
        changed = true;
    }
    if (other.wins > wins) {
        wins = other.wins;
        changed = true;
    }
    for (int i = 0; i < kClassCount; ++i) {
        const float cloud = other.bestTimes[i];
        float& local = bestTimes[i];
        if (cloud == kNoTime) continue;
        if (local == kNoTime || cloud < local) {
            local = cloud;
            changed = true;
        }
    }
    return changed;
}
