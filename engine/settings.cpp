// Settings: one "key<TAB>value" line per entry with \\, \t, \n and \r escaped; saved by writing
// a temporary file in the same directory, fsync, then rename over the old file.
#include "engine/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/file_utils.h"

namespace engine {

namespace {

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
            default:
                out += text[i];
        }
    }
    return out;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Settings* Settings::getInstance() {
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
    save();
}

void Settings::reload() {
    values_.clear();
    const auto data = FileUtils::getInstance()->getDataFromFile(getFilePath());
    if (!data) return;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) continue;
        values_.insert_or_assign(unescape(line.substr(0, tab)), unescape(line.substr(tab + 1)));
    }
}

void Settings::setBeforeRenameHook(std::function<bool()> hook) {
    beforeRename_ = std::move(hook);
}

bool Settings::save() const {
    const std::string dir = FileUtils::getInstance()->getWritablePath();
    const std::string path = dir + kFileName;
    const std::string temp = path + ".tmp";
    std::string data;
    for (const auto& [key, value] : values_) data += escape(key) + '\t' + escape(value) + '\n';

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        std::remove(temp.c_str());
        return false;
    }
    if (beforeRename_ && !beforeRename_()) return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
    syncDirectory(dir);
    return true;
}

}  // namespace engine
