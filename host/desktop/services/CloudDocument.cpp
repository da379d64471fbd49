// CloudDocument: reading with jsoncpp, the merge, and writing with its styled writer.
#include "host/desktop/services/CloudDocument.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/progress/PlayerInfo.h"
#include "host/desktop/services/JsonText.h"

namespace {

// Turns the cloud JSON into a checked CloudDocument and back, and combines two documents. parse
// sends the game's members through one MemberReader, which replaces a refused value with its
// default and goes on, so one bad member does not cost the rest. The statistics member is left to
// CloudStatistics in reading, merging and writing alike. This table is shared by parse and toJson,
// and its order must match the indexes of times and PlayerInfo::kShortestTimes.
constexpr std::array<const char*, CloudDocument::kClassCount> kClassMembers = {
    "timeattack_class_c", "timeattack_class_b", "timeattack_class_a", "timeattack_class_m"};

// Reads one member; refused values count as missing and are said in *refused.
class MemberReader {
  public:
    // Keeps a reference to root, so the parsed JSON must outlive the reader. A null refused means
    // refusals go unreported, but the values are still dropped.
    MemberReader(const Json::Value& root, std::vector<std::string>* refused)
        : root_(root), refused_(refused) {}

    // A whole number from 0 to max; 0 when missing or refused.
    int count(const char* name, int max) {
        // On a const value, operator[] gives a null value for a missing member instead of adding
        // it, so missing and non-number members both end at the next check, without a refusal.
        const Json::Value& v = root_[name];
        if (!v.isNumeric()) return 0;
        const double d = v.asDouble();
        if (!std::isfinite(d) || d < 0 || d > max) {
            refuse(name, v, "is not a count from 0 to " + std::to_string(max));
            return 0;
        }
        // The range check above has to come first, because converting a double that int cannot
        // hold is undefined. A fraction is cut off: 7.9 is read as 7.
        return static_cast<int>(d);
    }

    // A best time of at least shortest seconds, or -1 for none; -1 when missing or refused.
    double time(const char* name, double shortest) {
        const Json::Value& v = root_[name];
        if (!v.isNumeric()) return CloudDocument::kNoTime;
        const double d = v.asDouble();
        // The no-time mark is let through before the floor check, which would otherwise report
        // every unplayed class as a refused time.
        if (d == CloudDocument::kNoTime) return d;
        if (!std::isfinite(d) || d > std::numeric_limits<float>::max()) {
            refuse(name, v, "is not a finite time");
            return CloudDocument::kNoTime;
        }
        if (d < shortest) {
            char floor[32];
            std::snprintf(floor, sizeof floor, "%g", shortest);
            refuse(name, v,
                   std::string("is shorter than the class's board can be cleared in (") + floor +
                       " s)");
            return CloudDocument::kNoTime;
        }
        return d;
    }

  private:
    void refuse(const char* name, const Json::Value& v, const std::string& why) {
        if (refused_ == nullptr) return;
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        refused_->push_back(std::string(name) + " " + Json::writeString(writer, v) + " " + why);
    }

    const Json::Value& root_;
    std::vector<std::string>* refused_;
};

// Both kNoTime and 0 count as no time here.
bool hasTime(double t) {
    return t > 0;
}

}  // namespace

std::optional<CloudDocument> CloudDocument::parse(std::string_view text,
                                                  std::vector<std::string>* refused) {
    const std::optional<Json::Value> root = JsonText::parseObject(text, kMaxBytes);
    if (!root) return std::nullopt;
    MemberReader read(*root, refused);
    CloudDocument doc;
    doc.clearLevel = read.count("normal_clear_level", PlayerInfo::kMaxLevel);
    doc.wins = read.count("multi_win", PlayerInfo::kMaxNetWinCount);
    for (int i = 0; i < kClassCount; ++i) {
        doc.times[i] = read.time(kClassMembers[i], PlayerInfo::kShortestTimes[i]);
    }
    doc.statistics = CloudStatistics::read(*root, refused);
    return doc;
}

CloudDocument CloudDocument::merged(const CloudDocument& a, const CloudDocument& b) {
    CloudDocument out;
    out.clearLevel = std::max(a.clearLevel, b.clearLevel);
    out.wins = std::max(a.wins, b.wins);
    for (int i = 0; i < kClassCount; ++i) {
        const double x = a.times[i];
        const double y = b.times[i];
        // A plain minimum would let the no-time mark win: for -1 and 42.5 it would pick -1,
        // whereas this keeps 42.5.
        if (!hasTime(x)) {
            out.times[i] = hasTime(y) ? y : kNoTime;
        } else {
            out.times[i] = hasTime(y) ? std::min(x, y) : x;
        }
    }
    out.statistics = CloudStatistics::merged(a.statistics, b.statistics);
    return out;
}

std::string CloudDocument::toJson() const {
    Json::Value root(Json::objectValue);
    root["normal_clear_level"] = clearLevel;
    root["multi_win"] = wins;
    // A class without a time is written as -1, which parse reads back as no time without a
    // refusal.
    for (int i = 0; i < kClassCount; ++i) root[kClassMembers[i]] = times[i];
    if (!statistics.empty()) root[CloudStatistics::kMember] = statistics.toJson();
    // Without indentation: a document of every level's statistics stays within kMaxBytes.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}
