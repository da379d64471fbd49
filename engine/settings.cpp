// Settings: one "key<TAB>value" line per entry with \\, \t, \n and \r escaped; saved by writing
// a temporary file in the same directory, fsync, rename over the old file, fsync of the directory.
#include "engine/settings.h"

#include <cstdio>
#include <filesystem>

#include "engine/file_read.h"
#include "engine/file_utils.h"
#include "engine/file_write.h"

namespace engine {

namespace {

// Keeps settings as text pairs in a sorted map and mirrors them to one file. Loading runs from
// reload through parse into the map; a setter that changes something updates the map, then save
// writes the whole of it through encode. Escaping keeps tabs and newlines inside keys and values
// apart from those that separate them. What reload learns about an unreadable file stays in
// damage_ until a save has dealt with the old file.
constexpr const char* kFileName = "settings.txt";

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            // Covers the escaped backslash, and drops the backslash before any unknown letter.
            // Taking both characters at once matters: two backslashes and an n decode to a
            // backslash and an n, not to a newline.
            default:
                out += text[i];
        }
    }
    return out;
}

}  // namespace

Settings* Settings::getInstance() {
    // Never deleted, so destructors of other static objects can still use it at exit.
    static Settings* instance = new Settings();
    return instance;
}

Settings::Settings() {
    reload();
}

std::string Settings::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool Settings::getBoolForKey(std::string_view key, bool defaultValue) const {
    auto it = values_.find(key);
    if (key.empty() || it == values_.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    // Only the exact texts "true" and "false" count; a value such as "1" gives the default.
    return defaultValue;
}

void Settings::setBoolForKey(std::string_view key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

std::string Settings::getStringForKey(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (key.empty() || it == values_.end()) return std::string(defaultValue);
    return it->second;
}

void Settings::setStringForKey(std::string_view key, std::string_view value) {
    if (key.empty()) return;
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::string(value));
    // The value is kept in memory either way, and every later change writes the whole file
    // again, so a failed write is made good by the next one that succeeds.
    static_cast<void>(save());
}

void Settings::reload() {
    const std::string path = getFilePath();
    removeLeftoverTemp(path);
    const FileRead file = readRegularFile(path, kMaxFileBytes);
    // A missing file is not damage: the reason is kept only for a file that exists but could not
    // be read whole.
    damage_ = file.ok() || !file.exists() ? std::string() : file.error;
    // A cut file's last line may be cut too: only whole lines of it are read.
    const std::string_view text =
        file.ok() ? std::string_view(file.bytes)
                  : std::string_view(file.bytes).substr(0, file.bytes.rfind('\n') + 1);
    // If a cut file has no newline, rfind gives npos and adding 1 wraps to 0, so the text is empty
    // and parse just clears the store.
    parse(text);
}

void Settings::parse(std::string_view text) {
    values_.clear();
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t tab = line.find('\t');
        // Skips lines without a tab or with an empty key.
        if (tab == std::string_view::npos || tab == 0) continue;
        // The first tab splits the line, so later ones stay in the value. When a key appears
        // twice, the last line wins.
        values_.insert_or_assign(unescape(line.substr(0, tab)), unescape(line.substr(tab + 1)));
    }
}

void Settings::setBeforeRenameHook(std::function<bool()> hook) {
    beforeRename_ = std::move(hook);
}

Status Settings::save() {
    const std::string path = getFilePath();
    if (!damage_.empty()) {
        const Result<std::string> aside = keepAside(path);
        std::error_code ec;
        // If the file could not be set aside but is gone, there is nothing to lose and saving goes
        // on. symlink_status does not follow links, so a dangling link still counts as present.
        if (!aside && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            return fail(aside.error());  // never replaced blindly; the next change tries again
        }
        if (aside) {
            std::fprintf(stderr, "minegrid: %s %s; kept it as %s before saving\n", kFileName,
                         damage_.c_str(), std::filesystem::path(*aside).filename().c_str());
        }
        // Cleared before the write, so a write that fails does not set the file aside a second
        // time.
        damage_.clear();
    }
    return writeFileAtomically(path, encode(), Sync::FileAndDirectory, beforeRename_);
}

std::string Settings::encode() const {
    std::string text;
    for (const auto& [key, value] : values_) text += escape(key) + '\t' + escape(value) + '\n';
    return text;
}

}  // namespace engine
