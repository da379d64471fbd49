// SettingsFile: the generation under one key, padded so the file's length changes, read back from
// the file as written.
#include "tests/crash/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/file_read.h"
#include "engine/file_utils.h"
#include "engine/settings.h"

namespace {

constexpr const char* kGenerationKey = "KILL_TEST_GENERATION";

// The generation, then padding whose length follows from it, so a cut value shows.
std::string valueFor(long generation) {
    return std::to_string(generation) + " " +
           std::string(static_cast<std::size_t>(generation % 89), 'x');
}

long generationOf(std::string_view value) {
    long generation = -1;
    std::from_chars(value.data(), value.data() + value.size(), generation);
    return generation >= 0 && value == valueFor(generation) ? generation : -1;
}

}  // namespace

long SettingsFile::load(const std::string& dir) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::Settings* settings = engine::Settings::getInstance();
    settings->reload();
    return std::max(0L, generationOf(settings->getStringForKey(kGenerationKey)));
}

void SettingsFile::save(long generation) {
    engine::Settings::getInstance()->setStringForKey(kGenerationKey, valueFor(generation));
}

void SettingsFile::check(const std::string& dir, long atLeast,
                         std::vector<std::string>& problems) const {
    const engine::FileRead file =
        engine::readRegularFile(dir + "settings.txt", engine::Settings::kMaxFileBytes);
    if (!file.ok()) {
        if (file.exists() || atLeast > 0) {
            problems.push_back("settings.txt: " +
                               (file.exists() ? file.error : std::string("missing")));
        }
        return;
    }
    // Whole: the test's line ends in a newline and its value is one generation's.
    const std::string& text = file.bytes;
    const std::string key = std::string(kGenerationKey) + "\t";
    const std::size_t at = text.find(key);
    const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
    const long held =
        end == std::string::npos
            ? -1
            : generationOf(std::string_view(text).substr(at + key.size(), end - at - key.size()));
    const bool whole = held >= 0 && text.back() == '\n';
    if (!whole) {
        problems.push_back("settings.txt: not whole (" + std::to_string(text.size()) + " bytes)");
    } else if (held < atLeast) {
        problems.push_back("settings.txt: generation " + std::to_string(held) + ", saved " +
                           std::to_string(atLeast));
    }
}
