// Settings: a persistent store of bool and text values by key, written atomically (temporary file,
// flush, rename) at every change, kept in the writable directory. A file that cannot be read whole
// is kept aside as "settings.txt.damaged-<time>" before the first change replaces it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/result.h"

namespace engine {

class Settings {
  public:
    static Settings* getInstance();

    // Empty keys are ignored (the default is returned, nothing is stored).
    bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
    void setBoolForKey(std::string_view key, bool value);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;
    void setStringForKey(std::string_view key, std::string_view value);

    // Files larger than this are not settings of ours; only their first complete lines are read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Re-reads the file (after the writable directory changed, or in tests). A missing or
    // unreadable file gives an empty store. Removes a temporary file left by a process that died
    // while saving.
    void reload();
    // Replaces the values with those of a file's text: one "key<TAB>value" line each.
    void parse(std::string_view text);
    // The file's text for the current values.
    std::string encode() const;
    // "settings.txt" in the writable directory.
    std::string getFilePath() const;

    // Tests only: called after the temporary file is written and flushed, right before the
    // rename; returning false abandons the write there, as a crash would. Empty = no hook.
    void setBeforeRenameHook(std::function<bool()> hook);

  private:
    Settings();
    // Writes the whole store, so a failed write is retried by the next change.
    Status save();
    std::map<std::string, std::string, std::less<>> values_;
    // Why the file found at the last reload must be kept before it is replaced; empty when not.
    std::string damage_;
    std::function<bool()> beforeRename_;
};

}  // namespace engine
