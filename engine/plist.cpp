// Plist reader over pugixml: walks the element tree into PlistValues, refusing anything outside
// the plist vocabulary with a reason; plus the atlas geometry string parsers.
#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/file_utils.h"
#include "engine/number_text.h"
#include "engine/plist.h"

namespace engine {

namespace {

// Deeper nesting is refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

// Returns a view into the caller's text, so nothing is copied. The casts matter because
// std::isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one decimal number: "12x" stops before the end and a value beyond
// int64_t sets ec, and both give nullopt. The plus sign is stripped first because std::from_chars
// does not accept one.
std::optional<int64_t> parseInteger(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parseFiniteDouble(text);
}

// The digit's six-bit value, or -1 for a character outside the alphabet, '=' included.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace is ignored; '=' padding ends the data.
std::optional<std::string> decodeBase64(std::string_view text) {
    // Digits gather in `bits`, six at a time; four of them make 24 bits, which leave as three
    // bytes, highest first.
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int digit = base64Digit(c);
        // Once a '=' was seen only more '=' or whitespace may follow, so two padded blocks joined
        // together are refused.
        if (digit < 0 || padded) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            out += static_cast<char>((bits >> 16) & 0xFF);
            out += static_cast<char>((bits >> 8) & 0xFF);
            out += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // A single leftover digit holds six bits, too few for a byte. Two hold 12 bits, of which the
    // top 8 are the byte, and three hold 18, giving two bytes. "QQ==" is 16 and 16, so bits is
    // 1040, and 1040 >> 4 is 65, 'A'. The '=' signs are not counted, so "QQ" decodes the same.
    if (count == 1) return std::nullopt;
    if (count == 2) out += static_cast<char>((bits >> 4) & 0xFF);
    if (count == 3) {
        out += static_cast<char>((bits >> 10) & 0xFF);
        out += static_cast<char>((bits >> 2) & 0xFF);
    }
    return out;
}

// Turns one element tree into values, with read() and the two container readers calling each
// other. The first failure stays in `error` and makes every later read() return at once, so a
// Reader serves one document, and a None value it returns means nothing until `error` has been
// checked.
class Reader {
  public:
    std::string error;

    PlistValue read(const pugi::xml_node& node, int depth) {
        if (!error.empty()) return {};
        // The root is at depth 0, so an element at depth 256 is still read and one at 257 is
        // refused.
        if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
        const std::string_view name = node.name();
        // Both views point into the pugi document, which is gone when parsePlist returns, so the
        // values made below take their own copies.
        const std::string_view text = node.text().get();
        if (name == "dict") return readDict(node, depth);
        if (name == "array") return readArray(node, depth);
        if (name == "string") return PlistValue::makeString(std::string(text));
        if (name == "date") return PlistValue::makeDate(std::string(trim(text)));
        if (name == "true") return PlistValue::makeBool(true);
        if (name == "false") return PlistValue::makeBool(false);
        if (name == "integer") {
            if (auto v = parseInteger(text)) return PlistValue::makeInteger(*v);
            return fail("bad integer '" + std::string(text) + "'");
        }
        if (name == "real") {
            if (auto v = parseReal(text)) return PlistValue::makeReal(*v);
            return fail("bad real '" + std::string(text) + "'");
        }
        if (name == "data") {
            if (auto v = decodeBase64(text)) return PlistValue::makeData(std::move(*v));
            return fail("bad base64 data");
        }
        return fail("unknown element <" + std::string(name) + ">");
    }

  private:
    PlistValue fail(std::string reason) {
        // Keeps the first reason, the one closest to the cause.
        if (error.empty()) error = std::move(reason);
        return {};
    }

    PlistValue readDict(const pugi::xml_node& node, int depth) {
        PlistValue::Dict entries;
        // Position of each key in `entries`, so a repeated key is found without a scan while
        // document order is kept.
        std::unordered_map<std::string, size_t> index;
        // Holds the key still waiting for its value; being set or not decides what the next
        // element has to be. Two keys in a row fail, since the second is read as a value and <key>
        // is not a value element.
        std::optional<std::string> key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (!key) {
                if (std::string_view(child.name()) != "key") {
                    return fail("dict entry <" + std::string(child.name()) + "> without a key");
                }
                key = child.text().get();
                continue;
            }
            PlistValue value = read(child, depth + 1);
            if (!error.empty()) return {};
            // The index must copy the key before the line below moves it out. A repeat overwrites
            // the value in its first position: a=1, b=2, a=3 gives a=3, b=2.
            auto [it, fresh] = index.emplace(*key, entries.size());
            if (fresh) {
                entries.emplace_back(std::move(*key), std::move(value));
            } else {
                entries[it->second].second = std::move(value);
            }
            // Needed even after the move, since a moved-from optional still counts as set.
            key.reset();
        }
        if (key) return fail("key '" + *key + "' without a value");
        return PlistValue::makeDict(std::move(entries));
    }

    PlistValue readArray(const pugi::xml_node& node, int depth) {
        PlistValue::Array items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            items.push_back(read(child, depth + 1));
            if (!error.empty()) return {};
        }
        return PlistValue::makeArray(std::move(items));
    }
};

// Splits "{a,b}" into its two numbers.
std::optional<std::pair<float, float>> parsePair(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // parseReal trims each half, so "{ 1 , 2 }" is accepted.
    const auto a = parseReal(text.substr(0, comma));
    const auto b = parseReal(text.substr(comma + 1));
    // Geometry is kept in floats: "1e90", "inf" or "nan" is malformed, not an endless size.
    const auto fitsFloat = [](double v) {
        return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
    };
    // The range is checked before the casts because converting a double that is too large for a
    // float is undefined.
    if (!a || !b || !fitsFloat(*a) || !fitsFloat(*b)) return std::nullopt;
    return std::pair{static_cast<float>(*a), static_cast<float>(*b)};
}

}  // namespace

Result<PlistValue> parsePlist(std::string_view xml) {
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps text that is only whitespace when it is an element's sole
    // child, so <string> </string> stays one space instead of becoming empty.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        return fail(std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                    std::to_string(parsed.offset));
    }
    pugi::xml_node root = doc.document_element();
    if (!root) return fail("no root element");
    // The <plist> wrapper is optional: without it the root element is itself the value. Inside it
    // the first element counts and later ones are ignored.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node value =
            root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (!value) return fail("empty plist");
        root = value;
    }
    Reader reader;
    PlistValue value = reader.read(root, 0);
    if (!reader.error.empty()) return fail(reader.error);
    return value;
}

Result<PlistValue> readPlistFile(std::string_view filename) {
    const auto data = FileUtils::getInstance()->getDataFromFile(filename);
    // Only this reason names the file; those from parsePlist pass through without it.
    if (!data) return fail("cannot read '" + std::string(filename) + "'");
    return parsePlist(*data);
}

std::optional<Vec2> parsePlistPoint(std::string_view text) {
    const auto pair = parsePair(text);
    if (!pair) return std::nullopt;
    return Vec2{pair->first, pair->second};
}

std::optional<Size> parsePlistSize(std::string_view text) {
    const auto pair = parsePair(text);
    if (!pair) return std::nullopt;
    return Size{pair->first, pair->second};
}

std::optional<Rect> parsePlistRect(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    // With the outer braces gone, the first '}' closes the origin. "{{1,2},{3,4}}" becomes
    // "{1,2},{3,4}", split at index 4 into "{1,2}" and ",{3,4}"; the comma is then dropped and
    // parsePair checks the braces of both halves.
    const size_t split = text.find('}');
    if (split == std::string_view::npos) return std::nullopt;
    const std::string_view rest = trim(text.substr(split + 1));
    if (rest.empty() || rest.front() != ',') return std::nullopt;
    const auto origin = parsePair(text.substr(0, split + 1));
    const auto size = parsePair(rest.substr(1));
    if (!origin || !size) return std::nullopt;
    return Rect{origin->first, origin->second, size->first, size->second};
}

}  // namespace engine
