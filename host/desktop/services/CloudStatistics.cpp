// CloudStatistics: reading the member with its checks, the merge, and writing it.
#include "host/desktop/services/CloudStatistics.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/board/BoardSize.h"

namespace {

// Reads, merges and writes the statistics member of the cloud document: a streak pair, and for
// each mode and level an array of played, won and best time. read checks each entry by itself and
// leaves out the bad ones, so the rest survive. merged keeps the relations read insists on, and
// toJson writes the shape read expects, so a merged result can be stored and read again. These
// names serve both directions, and changing one would make stored documents lose that part.
constexpr const char* kStreak = "streak";
constexpr const char* kRounds = "rounds";
constexpr const char* kClasses[] = {"c", "b", "a", "master"};

// A number from 0 to max in whole units; nullopt otherwise.
std::optional<int64_t> wholeNumber(const Json::Value& v, int64_t max) {
    if (!v.isNumeric()) return std::nullopt;
    const double d = v.asDouble();
    // Refuses a fraction such as 2.5 instead of cutting it off. The limits are tested before the
    // conversion below, which is undefined for a double outside the integer's range.
    if (!std::isfinite(d) || d < 0 || d > static_cast<double>(max) || d != std::floor(d)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(d);
}

// The number a level text names, when it is written as the game writes it (no sign, no
// leading zero).
std::optional<int> levelNumber(const std::string& level) {
    // Level texts serve as keys, so 07 must not pass beside 7 as a second entry for one level.
    // Four characters at most also keep the number far from overflowing.
    if (level.empty() || level.size() > 4 || level[0] == '0') return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), n);
    // from_chars stops at the first character that does not fit, so 12a yields 12 with no error;
    // only the end position shows the leftover.
    if (ec != std::errc() || end != level.data() + level.size()) return std::nullopt;
    return n;
}

std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, v);
}

}  // namespace

// The mode decides how the level text is read: time takes a class name, stage and online take a
// number in their own range, and any other mode has no known levels.
bool CloudStatistics::isKnownLevel(const std::string& mode, const std::string& level) {
    if (mode == "time") return std::ranges::find(kClasses, level) != std::end(kClasses);
    const std::optional<int> n = levelNumber(level);
    if (!n) return false;
    if (mode == "stage") return *n >= 1 && *n <= BoardSize::kLastStage;
    if (mode == "online") return *n >= BoardSize::kFirstNumbered && *n <= BoardSize::kLastNumbered;
    return false;
}

CloudStatistics CloudStatistics::read(const Json::Value& root, std::vector<std::string>* refused) {
    CloudStatistics out;
    const Json::Value& member = root[kMember];
    // A document without the member gives empty statistics, with nothing reported as refused.
    if (!member.isObject()) return out;
    const auto refuse = [refused](const std::string& what, const Json::Value& v) {
        if (refused) refused->push_back(std::string(kMember) + " " + what + " " + compact(v));
    };

    const Json::Value& streak = member[kStreak];
    if (!streak.isNull()) {
        const bool pair = streak.isArray() && streak.size() == 2;
        // -1 stands for a bad value, which works because wholeNumber never returns a negative. The
        // elements are looked at only once the array is known to have two.
        const int64_t current = pair ? wholeNumber(streak[0], kMaxCount).value_or(-1) : -1;
        const int64_t best = pair ? wholeNumber(streak[1], kMaxCount).value_or(-1) : -1;
        // The running streak cannot exceed the best one: 3 and 5 are taken, 5 and 3 are refused as
        // a pair.
        if (current >= 0 && best >= 0 && current <= best) {
            out.currentStreak = current;
            out.bestStreak = best;
        } else {
            refuse("streak is not a current and a best streak", streak);
        }
    }

    const Json::Value& rounds = member[kRounds];
    if (!rounds.isObject()) return out;
    for (const std::string& mode : rounds.getMemberNames()) {
        const Json::Value& levels = rounds[mode];
        if (!levels.isObject()) {
            refuse(mode + " is not a list of levels", levels);
            continue;
        }
        for (const std::string& level : levels.getMemberNames()) {
            const Json::Value& entry = levels[level];
            if (!isKnownLevel(mode, level)) {
                refuse(mode + " " + level + " is no level of the game", entry);
                continue;
            }
            const bool shaped = entry.isArray() && entry.size() == 3;
            const int64_t played = shaped ? wholeNumber(entry[0], kMaxCount).value_or(-1) : -1;
            const int64_t won = shaped ? wholeNumber(entry[1], kMaxCount).value_or(-1) : -1;
            const bool timed = shaped && !entry[2].isNull();
            // An untimed entry gets 0 so that the check below fails only for a bad time. For
            // example, 10, 4, null passes without a time, and 10, 4, 61500 passes with one, but
            // 10, 0, 61500 is refused.
            const int64_t best = timed ? wholeNumber(entry[2], kMaxMillis).value_or(-1) : 0;
            // A best time comes only with a win.
            if (played < 0 || won < 0 || won > played || best < 0 || (timed && won == 0)) {
                refuse(mode + " " + level + " is not played, won and a best time", entry);
                continue;
            }
            out.levels[{mode, level}] = {played, won,
                                         timed ? std::optional<int64_t>(best) : std::nullopt};
        }
    }
    return out;
}

// Takes maxima rather than sums, since both sides may already contain the same rounds and a
// repeated merge must not inflate them. Played 10, won 4 and played 12, won 3 give played 12, won
// 4. Wins still cannot exceed rounds played, a best time still comes with a win, and the current
// streak stays within the best, so read accepts the result.
CloudStatistics CloudStatistics::merged(const CloudStatistics& a, const CloudStatistics& b) {
    CloudStatistics out = a;
    for (const auto& [key, level] : b.levels) {
        // try_emplace leaves an existing entry alone, so only levels present on both sides go on
        // to be combined.
        const auto [at, inserted] = out.levels.try_emplace(key, level);
        if (inserted) continue;
        Level& mine = at->second;
        mine.played = std::max(mine.played, level.played);
        mine.won = std::max(mine.won, level.won);
        // A missing time must not count as the fastest, so it is replaced by any time the other
        // side has.
        if (level.bestMillis && (!mine.bestMillis || *level.bestMillis < *mine.bestMillis)) {
            mine.bestMillis = level.bestMillis;
        }
    }
    out.currentStreak = std::max(a.currentStreak, b.currentStreak);
    out.bestStreak = std::max(a.bestStreak, b.bestStreak);
    return out;
}

Json::Value CloudStatistics::toJson() const {
    Json::Value member(Json::objectValue);
    Json::Value streak(Json::arrayValue);
    streak.append(static_cast<Json::Int64>(currentStreak));
    streak.append(static_cast<Json::Int64>(bestStreak));
    member[kStreak] = streak;
    Json::Value rounds(Json::objectValue);
    for (const auto& [key, level] : levels) {
        Json::Value entry(Json::arrayValue);
        entry.append(static_cast<Json::Int64>(level.played));
        entry.append(static_cast<Json::Int64>(level.won));
        // A missing time is written as null, not left out, because read refuses an entry that does
        // not have three elements.
        entry.append(level.bestMillis ? Json::Value(static_cast<Json::Int64>(*level.bestMillis))
                                      : Json::Value());
        // Indexing by mode creates that mode's object at its first level.
        rounds[key.first][key.second] = entry;
    }
    // The assignment copies, so it has to follow the loop that fills rounds.
    member[kRounds] = rounds;
    return member;
}
