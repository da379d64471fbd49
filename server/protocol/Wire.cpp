// Wire: parsing and writing protocol lines and validating names and country codes.
#include "server/protocol/Wire.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>

namespace wire {

// Turns one line of text into a JSON object and back, and checks single fields taken from outside.
// parse settles the size and shape of the whole line, text and integer then read one member each
// and turn a missing or mistyped one into an empty result, and validName and country judge
// strings. No state is shared, so the order is free, but text and integer look up by key, which
// jsoncpp allows only on an object or null; what parse returns meets that.
std::optional<Json::Value> parse(std::string_view line) {
    if (line.size() > kMaxLine || line.empty()) return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 8;
    // By default jsoncpp lets a repeated key silently replace the earlier value; here the whole
    // line is refused.
    builder["rejectDupKeys"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    // The reader throws instead of failing when the nesting passes the stack limit.
    try {
        if (!reader->parse(line.data(), line.data() + line.size(), &value, nullptr)) {
            return std::nullopt;
        }
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
    // A bare number or an array can be valid JSON too, but looking up a key in it would fail.
    if (!value.isObject()) return std::nullopt;
    return value;
}

std::string line(const Json::Value& object) {
    Json::StreamWriterBuilder builder;
    // An empty indentation puts everything on one line. Line breaks inside strings are escaped, so
    // the appended newline is the only one.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, object) + "\n";
}

std::string text(const Json::Value& object, const char* key) {
    const Json::Value& member = object[key];
    return member.isString() ? member.asString() : std::string();
}

std::optional<int> integer(const Json::Value& object, const char* key, int low, int high) {
    const Json::Value& member = object[key];
    // isInt also takes a real with an integral value, so 3.0 passes and 3.5 does not. 5000000000
    // is refused here, before asInt could throw on it.
    if (!member.isInt()) return std::nullopt;
    const int value = member.asInt();
    if (value < low || value > high) return std::nullopt;
    return value;
}

namespace {

// The code point of the UTF-8 sequence starting at s[i] and its length; length 0 when it is not
// well formed (overlong forms, surrogates and values above U+10FFFF included).
struct CodePoint {
    unsigned value = 0;
    std::size_t length = 0;
};

CodePoint decode(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    unsigned value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {};
    }
    if (i + length > s.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000)) return {};
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {};
    return {value, length};
}

bool within(unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
}

// Controls, the line and paragraph separators, and the marks that turn the direction of the
// text around them (a name could otherwise reverse what the screen shows after it).
bool refused(unsigned c) {
    return c < 0x20 || within(c, 0x7F, 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C ||
           c == 0x200E || c == 0x200F || within(c, 0x202A, 0x202E) || within(c, 0x2066, 0x2069);
}

// Spaces, fillers, joiners and other characters that draw nothing.
bool blank(unsigned c) {
    return c == ' ' || c == 0xA0 || c == 0xAD || c == 0x034F || c == 0x115F || c == 0x1160 ||
           c == 0x1680 || c == 0x180E || within(c, 0x2000, 0x200D) || c == 0x202F ||
           within(c, 0x205F, 0x2064) || c == 0x2800 || c == 0x3000 || c == 0x3164 ||
           within(c, 0xFE00, 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || within(c, 0xE0000, 0xE0FFF);
}

}  // namespace

bool validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxName) return false;
    bool visible = false;
    for (std::size_t i = 0; i < name.size();) {
        const CodePoint c = decode(name, i);
        if (c.length == 0 || refused(c.value)) return false;
        visible = visible || !blank(c.value);
        i += c.length;
    }
    return visible;
}

std::optional<std::string> country(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    std::string upper;
    for (char c : code) {
        // ASCII letters differ by 32 between cases: 'd' is 100 and becomes 68, 'D'.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z') return std::nullopt;
        upper += c;
    }
    return upper;
}

}  // namespace wire
