// Source literal extraction, name pattern expansion and atlas frame reading for the asset tests.
#include "tests/assets/AssetScan.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <pugixml.hpp>

namespace assetscan {
namespace {

// Matched as exact, case-sensitive endings by looksLikeAssetName; the dot is part of each, so
// "png" alone does not match.
constexpr std::array kExtensions = {".png", ".webp", ".plist", ".ogg",
                                    ".txt", ".xml",  ".dat",   ".ttf"};

int lineAt(std::string_view source, size_t pos) {
    return 1 + static_cast<int>(std::count(source.begin(), source.begin() + pos, '\n'));
}

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads an ordinary literal whose opening quote is at pos; returns the position after it.
size_t readQuoted(std::string_view s, size_t pos, char quote, std::string* out) {
    size_t i = pos + 1;
    // A newline ends the literal too, so an unclosed quote swallows no more than the rest of its
    // line.
    while (i < s.size() && s[i] != quote && s[i] != '\n') {
        // Both characters of an escape are consumed, so an escaped quote does not end the literal.
        // Other escapes are not decoded: \n becomes a single '?'.
        if (s[i] == '\\' && i + 1 < s.size()) {
            if (out) out->push_back(s[i + 1] == '\\' || s[i + 1] == quote ? s[i + 1] : '?');
            i += 2;
            continue;
        }
        if (out) out->push_back(s[i]);
        ++i;
    }
    // Steps over the closing quote or newline. At the end of the input this is one past s.size(),
    // so callers must compare with < before indexing.
    return i + 1;
}

// Reads R"delim(...)delim" whose quote is at pos; returns the position after it.
size_t readRaw(std::string_view s, size_t pos, std::string* out) {
    size_t open = s.find('(', pos);
    if (open == std::string_view::npos) return s.size();
    // The delimiter lies between the quote and the parenthesis: for R"x(a)x" it is x, so the text
    // runs up to )x" and may itself contain quotes.
    std::string close = ")" + std::string(s.substr(pos + 1, open - pos - 1)) + "\"";
    size_t end = s.find(close, open + 1);
    if (end == std::string_view::npos) end = s.size();
    *out = std::string(s.substr(open + 1, end - open - 1));
    return std::min(s.size(), end + close.size());
}

}  // namespace

std::vector<Literal> stringLiterals(std::string_view s, std::string_view fileName) {
    std::vector<Literal> found;
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            // Comments are tested before quotes, so quotes inside them are ignored. The reverse
            // holds as well, because a literal is consumed whole and a // within it is never
            // tested.
            i = s.find('\n', i);
            if (i == std::string_view::npos) break;
            continue;
        }
        if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
            continue;
        }
        if (s[i] == '\'') {
            // a digit separator (1'000) is not a character literal
            bool separator = i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9';
            i = separator ? i + 1 : readQuoted(s, i, '\'', nullptr);
            continue;
        }
        if (s[i] != '"') {
            ++i;
            continue;
        }
        Literal lit{"", std::string(fileName) + ":" + std::to_string(lineAt(s, i))};
        // The R must be a prefix, not the tail of an identifier: MACRO_R"a" is ordinary, while
        // u8R"(a)" is raw because of the 8 before its R.
        bool raw = i > 0 && s[i - 1] == 'R' &&
                   (i < 2 || !isIdentifierChar(s[i - 2]) || s[i - 2] == '8' || s[i - 2] == 'u' ||
                    s[i - 2] == 'U' || s[i - 2] == 'L');
        i = raw ? readRaw(s, i, &lit.text) : readQuoted(s, i, '"', &lit.text);
        found.push_back(std::move(lit));
    }
    return found;
}

bool looksLikeAssetName(std::string_view lit) {
    bool extension = std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char* ext) {
        std::string_view e(ext);
        // Requiring more than the extension rejects a bare ".ogg". It also means lit is not empty
        // when front() is called below.
        return lit.size() > e.size() && lit.substr(lit.size() - e.size()) == e;
    });
    if (!extension || lit.front() == '.' || lit.front() == '/') return false;
    // A '%' is allowed, so patterns such as "txt/%s.txt" count as names; the colon rules out drive
    // letters and URLs.
    return lit.find_first_of(" \t\n\\:") == std::string_view::npos;
}

std::vector<std::filesystem::path> sourceFiles(const std::vector<std::filesystem::path>& roots) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        // A missing folder is skipped; the recursive iterator would throw on it.
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() &&
                (ext == ".cpp" || ext == ".cc" || ext == ".h" || ext == ".hpp")) {
                files.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no specified order, so sorting is what makes the result stable.
    // Roots that overlap would list a file twice.
    std::sort(files.begin(), files.end());
    return files;
}

bool isPattern(std::string_view lit) {
    return lit.find('%') != std::string_view::npos;
}

namespace {

// Replaces each conversion of the pattern; number conversions are formatted with their own
// flags and width so "%04d" gives "0007".
std::string substitute(std::string_view pattern, const std::string& text, int number) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out.push_back(pattern[i]);
            continue;
        }
        // Only digits may stand between '%' and the conversion letter. In "%-3d" the scan stops at
        // '-', so "%-" is copied and "3d" follows as plain text.
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
        if (j >= pattern.size()) {
            out.append(pattern.substr(i));
            break;
        }
        std::string spec(pattern.substr(i, j - i + 1));
        if (pattern[j] == '%') {
            out.push_back('%');
        } else if (pattern[j] == 's') {
            out.append(text);
        } else if (pattern[j] == 'd' || pattern[j] == 'i') {
            std::array<char, 32> buf{};
            // The format is rebuilt from '%', the digits and 'd', so it takes exactly one int:
            // "%04d" with 7 gives "0007", and "%2i" is formatted as "%2d".
            std::snprintf(buf.data(), buf.size(), (spec.substr(0, spec.size() - 1) + "d").c_str(),
                          number);
            out.append(buf.data());
        } else {
            out.append(spec);
        }
        i = j;
    }
    return out;
}

bool hasConversion(std::string_view pattern, std::string_view kinds) {
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
        if (j < pattern.size() && kinds.find(pattern[j]) != std::string_view::npos) return true;
        // Steps over "%%" as a pair. Otherwise the second '%' of "%%d" would pair with the d and
        // be taken for a number conversion.
        if (j < pattern.size() && pattern[j] == '%') i = j;
    }
    return false;
}

}  // namespace

std::vector<std::string> expand(std::string_view pattern, const Substitutions& with) {
    // Without a %s, one empty text keeps the outer loop running exactly once, so unused texts do
    // not repeat names. With a %s and no texts, the result is empty.
    std::vector<std::string> texts =
        hasConversion(pattern, "s") ? with.texts : std::vector<std::string>{""};
    std::vector<int> numbers;
    if (hasConversion(pattern, "di")) {
        // An inverted range such as 1 to 0 adds no number, so a pattern with %d then expands to
        // nothing.
        for (int n = with.first; n <= with.last; ++n) numbers.push_back(n);
    } else {
        numbers.push_back(0);
    }
    std::vector<std::string> names;
    for (const std::string& text : texts) {
        for (int n : numbers) names.push_back(substitute(pattern, text, n));
    }
    return names;
}

std::set<std::string> atlasFrames(const std::filesystem::path& plist) {
    std::set<std::string> frames;
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str())) return frames;
    // pugixml returns null nodes for missing children, so a file of another shape skips the loop
    // and yields an empty set.
    pugi::xml_node top = doc.child("plist").child("dict");
    for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
        if (std::string_view(key.child_value()) != "frames") continue;
        // In a property list each key is followed by its value as a sibling, so the next node is
        // the value of "frames".
        pugi::xml_node dict = key.next_sibling();
        if (std::string_view(dict.name()) != "dict") break;
        // Only direct children are visited, so keys nested in a frame's own dictionary, such as
        // "rotated", are left out.
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
            frames.insert(k.child_value());
        }
        break;
    }
    return frames;
}

}  // namespace assetscan
