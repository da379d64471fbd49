// The packaged text tables: readable by the game's bracket parser in full, valid UTF-8, within
// the parser's buffers, and complete: every language defines the keys the code looks up and every
// key of the English fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
const fs::path kTexts = fs::path(MINEGRID_ASSET_DIR) / "txt";

// Keys the native code looks up; the host layer's own keys only need to match the fallback.
const std::vector<std::string> kRequiredKeys = {
    "QUIT_APPLICATION", "QUIT_GAME",        "RETRY",           "INVITED_FRIEND",
    "REVIEW_RECOMMAND", "RECORD_CONTINUED", "RECORD_NOT_OPEN", "HELP_DESK_SCALE",
    "HELP_DESK_MOVE",   "HELP_DESK_OPEN",   "HELP_DESK_ITEM"};
// The game compares the language with these codes; English is the fallback.
const std::vector<std::string> kRequiredLanguages = {"en", "ko", "ja"};
constexpr size_t kMaxKey = 98;
constexpr size_t kMaxText = 998;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2)) return false;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool blank(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

std::string trimmed(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

struct Entry {
    std::string key;
    std::string text;
};

// The entries in file order, or nullopt when a "[" has no "]" (the game would drop the rest).
std::optional<std::vector<Entry>> parseTable(std::string_view s) {
    std::vector<Entry> entries;
    size_t open = s.find('[');
    while (open != std::string_view::npos) {
        size_t close = s.find(']', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        size_t next = s.find('[', close + 1);
        size_t end = next == std::string_view::npos ? s.size() : next;
        entries.push_back({trimmed(s.substr(open + 1, close - open - 1)),
                           trimmed(s.substr(close + 1, end - close - 1))});
        open = next;
    }
    return entries;
}

std::vector<fs::path> tableFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(kTexts)) {
        for (const auto& e : fs::directory_iterator(kTexts)) {
            if (e.path().extension() == ".txt") files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::map<std::string, std::string> loadKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    for (const Entry& e : parseTable(readFile(file)).value_or(std::vector<Entry>{})) {
        keys[e.key] = e.text;
    }
    return keys;
}

TEST(TextTables, Utf8CheckerRejectsMalformedSequences) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"plain", true},         {"\xEA\xB2\x8C\xEC\x9E\x84", true},  // 게임
        {"\xE3\x82\xB2", true},  {"\xF0\x9F\x92\xA3", true},          // ゲ, a 4-byte emoji
        {"\xEA\xB2", false},     {"\xC0\xAF", false},                 // cut short, overlong
        {"\xED\xA0\x80", false}, {"\x80", false},                     // surrogate, stray tail
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(validUtf8(bytes), valid) << bytes;
}

TEST(TextTables, EveryRequiredLanguageHasAFile) {
    for (const std::string& code : kRequiredLanguages) {
        EXPECT_TRUE(fs::is_regular_file(kTexts / (code + ".txt"))) << code;
    }
}

TEST(TextTables, EveryFileParsesWhole) {
    for (const fs::path& file : tableFiles()) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = readFile(file);
        // a NUL or 0xFD byte ends the text for the game, silently dropping what follows
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        EXPECT_EQ(bytes.find('\xFD'), std::string::npos);
        EXPECT_TRUE(validUtf8(bytes));
        auto entries = parseTable(bytes);
        ASSERT_TRUE(entries.has_value()) << "a [ without its ]";
        std::map<std::string, int> seen;
        for (const Entry& e : *entries) {
            SCOPED_TRACE(e.key);
            EXPECT_FALSE(e.key.empty());
            EXPECT_EQ(++seen[e.key], 1) << "defined twice: the later text wins";
            EXPECT_LE(e.key.size(), kMaxKey);
            EXPECT_LE(e.text.size(), kMaxText);
            EXPECT_FALSE(e.text.empty());
            // 0xA0 may count as a blank when the game trims, cutting a character in half
            EXPECT_NE(e.text.front(), '\xA0');
            EXPECT_NE(e.text.back(), '\xA0');
        }
    }
}

TEST(TextTables, EveryLanguageDefinesTheRequiredAndFallbackKeys) {
    const auto fallback = loadKeys(kTexts / "en.txt");
    for (const std::string& key : kRequiredKeys) EXPECT_TRUE(fallback.count(key)) << key;
    for (const fs::path& file : tableFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto keys = loadKeys(file);
        for (const auto& [key, text] : fallback) EXPECT_TRUE(keys.count(key)) << key;
        for (const auto& [key, text] : keys) EXPECT_TRUE(fallback.count(key)) << "unknown " << key;
    }
}

}  // namespace
