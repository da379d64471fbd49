// CloudDocument: reading with jsoncpp, the merge, and writing with its styled writer.
#include "host/desktop/services/CloudDocument.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Converts the cloud save between JSON text and a small value type, and combines two saves into
// one. parse() replaces unusable members with defaults, merged() picks the better value of each
// field, and toJson() writes the result under the same member names. Entry i of this table names
// the member for times[i], so both directions depend on its order.
constexpr std::array<const char*, CloudDocument::kClassCount> kClassMembers = {
    "timeattack_class_c", "timeattack_class_b", "timeattack_class_a", "timeattack_class_m"};

int intMember(const Json::Value& root, const char* name) {
    const Json::Value& v = root[name];
    if (v.isInt()) return v.asInt();
    // Clamped before the cast, because converting a double outside the int range is undefined: 3e9
    // becomes 2147483647, while 2.7 is cut to 2.
    if (v.isDouble() && std::isfinite(v.asDouble())) {
        return static_cast<int>(std::clamp(v.asDouble(), -2147483648.0, 2147483647.0));
    }
    return 0;
}

double timeMember(const Json::Value& root, const char* name) {
    const Json::Value& v = root[name];
    if (!v.isNumeric() || !std::isfinite(v.asDouble())) return CloudDocument::kNoTime;
    return v.asDouble();
}

bool hasTime(double t) {
    return t > 0;
}

}  // namespace

std::optional<CloudDocument> CloudDocument::parse(std::string_view text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
        !root.isObject()) {
        return std::nullopt;
    }
    CloudDocument doc;
    doc.clearLevel = intMember(root, "normal_clear_level");
    doc.wins = intMember(root, "multi_win");
    for (int i = 0; i < kClassCount; ++i) doc.times[i] = timeMember(root, kClassMembers[i]);
    return doc;
}

CloudDocument CloudDocument::merged(const CloudDocument& a, const CloudDocument& b) {
    CloudDocument out;
    out.clearLevel = std::max(a.clearLevel, b.clearLevel);
    out.wins = std::max(a.wins, b.wins);
    for (int i = 0; i < kClassCount; ++i) {
        const double x = a.times[i];
        const double y = b.times[i];
        // A missing time is -1, so a plain minimum would let it win: -1 and 42.5 must give 42.5.
        // Zero and negative times read from a file also count as missing and come out as kNoTime.
        if (!hasTime(x)) {
            out.times[i] = hasTime(y) ? y : kNoTime;
        } else {
            out.times[i] = hasTime(y) ? std::min(x, y) : x;
        }
    }
    return out;
}

std::string CloudDocument::toJson() const {
    Json::Value root(Json::objectValue);
    root["normal_clear_level"] = clearLevel;
    root["multi_win"] = wins;
    for (int i = 0; i < kClassCount; ++i) root[kClassMembers[i]] = times[i];
    return root.toStyledString();
}
