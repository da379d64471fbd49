// StringUtil: loading and parsing the text files, trimming, and the guarded lookups.
#include "game/storage/StringUtil.h"

#include <algorithm>
#include <cstring>

#include "engine/file_utils.h"

namespace {

// Besides NUL, this byte (never part of UTF-8) ends a text file.
constexpr unsigned char kEndByte = 0xFD;
constexpr const char* kFallbackFile = "txt/en.txt";

bool isBlankByte(unsigned char c) {
    return (c >= 9 && c <= 13) || c == ' ';
}

// The no-break space U+00A0 is the two bytes C2 A0; the single byte A0 is only ever the tail of a
// multi-byte character (e.g. "à" = C3 A0) and must not be trimmed on its own.
bool isNoBreakSpaceAt(std::string_view s, size_t i) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 &&
           static_cast<unsigned char>(s[i + 1]) == 0xA0;
}

std::string_view trimmed(std::string_view s) {
    for (;;) {
        if (!s.empty() && isBlankByte(static_cast<unsigned char>(s.front()))) {
            s.remove_prefix(1);
        } else if (isNoBreakSpaceAt(s, 0)) {
            s.remove_prefix(2);
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && isBlankByte(static_cast<unsigned char>(s.back()))) {
            s.remove_suffix(1);
        } else if (s.size() >= 2 && isNoBreakSpaceAt(s, s.size() - 2)) {
            s.remove_suffix(2);
        } else {
            break;
        }
    }
    return s;
}

bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The longest prefix of at most `limit` bytes that does not split a UTF-8 character. Bytes that
// are not valid UTF-8 are cut where they stand once four bytes give no boundary.
std::string_view cutAtCharBoundary(std::string_view s, size_t limit) {
    if (s.size() <= limit) return s;
    size_t cut = limit;
    while (cut > 0 && limit - cut < 3 && isContinuationByte(static_cast<unsigned char>(s[cut]))) {
        --cut;
    }
    if (isContinuationByte(static_cast<unsigned char>(s[cut]))) cut = limit;
    return s.substr(0, cut);
}

// Trims, cuts to the limit, trims what the cut exposed, and copies with its NUL.
void storeField(std::string_view raw, unsigned char* buffer, int limit) {
    const std::string_view field =
        trimmed(cutAtCharBoundary(trimmed(raw), static_cast<size_t>(limit)));
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = 0;
}

// Language codes become part of a file path: only letters, digits, '-' and '_' are accepted.
bool isPlainLanguageCode(const char* code) {
    if (code == nullptr || *code == 0) return false;
    const size_t length = std::strlen(code);
    if (length > 16) return false;
    return std::all_of(code, code + length, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

}  // namespace

StringUtil* StringUtil::Instance() {
    static StringUtil* instance = new StringUtil();
    return instance;
}

size_t StringUtil::textLength(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0 || c == kEndByte) return i;
    }
    return bytes.size();
}

void StringUtil::utf8_trim(unsigned char* buffer, unsigned long length) {
    if (buffer == nullptr || length == 0) return;
    const char* chars = reinterpret_cast<const char*>(buffer);
    const std::string_view content(chars, strnlen(chars, length));
    const std::string_view kept = trimmed(content);
    std::memmove(buffer, kept.data(), kept.size());
    std::memset(buffer + kept.size(), 0, content.size() - kept.size());
}

int StringUtil::getNextKeyValuePair(unsigned char* text, int start, unsigned char* key,
                                    unsigned char* value) {
    if (text == nullptr) return -1;
    const size_t length = textLength(reinterpret_cast<const char*>(text));
    return getNextKeyValuePair(text, static_cast<int>(length), start, key, value);
}

int StringUtil::getNextKeyValuePair(const unsigned char* text, int length, int start,
                                    unsigned char* key, unsigned char* value) {
    if (text == nullptr || start < 0 || start >= length) return -1;
    const std::string_view all(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    const size_t open = all.find('[', static_cast<size_t>(start));
    if (open == std::string_view::npos) return -1;
    const size_t close = all.find(']', open + 1);
    if (close == std::string_view::npos) return -1;
    size_t valueEnd = all.find('[', close + 1);
    if (valueEnd == std::string_view::npos) valueEnd = all.size();

    storeField(all.substr(open + 1, close - open - 1), key, kMaxKeyBytes);
    storeField(all.substr(close + 1, valueEnd - close - 1), value, kMaxTextBytes);
    return static_cast<int>(valueEnd);
}

std::vector<std::pair<std::string, std::string>> StringUtil::parse(std::string_view bytes) {
    // Files beyond 2 GiB cannot be addressed by the parser's int positions; none is that large.
    const size_t length = std::min<size_t>(textLength(bytes), 0x7FFFFFFF);
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());

    std::vector<std::pair<std::string, std::string>> entries;
    unsigned char key[kKeyBufferSize];
    unsigned char value[kValueBufferSize];
    int position = 0;
    while (position < static_cast<int>(length)) {
        std::memset(key, 0, sizeof key);
        std::memset(value, 0, sizeof value);
        position = getNextKeyValuePair(text, static_cast<int>(length), position, key, value);
        if (position < 0) break;
        entries.emplace_back(reinterpret_cast<const char*>(key),
                             reinterpret_cast<const char*>(value));
    }
    return entries;
}

void StringUtil::loadFromBuffer(std::string_view bytes) {
    // Parsed before locking, so the table changes in one short guarded step.
    auto entries = parse(bytes);
    const std::lock_guard lock(mutex_);
    for (auto& [k, v] : entries) texts_[std::move(k)] = std::move(v);
}

void StringUtil::loadTxt(const char* code) {
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path;
    if (isPlainLanguageCode(code)) {
        path = files->fullPathForFilename(std::string("txt/") + code + ".txt");
    }
    if (path.empty()) path = files->fullPathForFilename(kFallbackFile);
    if (path.empty()) return;
    const std::optional<std::string> data = files->getDataFromFile(path);
    if (!data) return;
    loadFromBuffer(*data);
}

const std::string* StringUtil::getText(const char* key) const {
    if (key == nullptr) return nullptr;
    const std::lock_guard lock(mutex_);
    const auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

std::optional<std::string> StringUtil::copyText(const char* key) const {
    if (key == nullptr) return std::nullopt;
    const std::lock_guard lock(mutex_);
    const auto it = texts_.find(key);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}
