// Settings: a persistent store of bool and text values by key, written atomically (temporary file,
// flush, rename) at every change, kept in the writable directory.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static Settings* getInstance();

    bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
    void setBoolForKey(std::string_view key, bool value);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;
    void setStringForKey(std::string_view key, std::string_view value);

    // Re-reads the file (after the writable directory changed, or in tests).
    void reload();

private:
    Settings();
    bool save() const;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine
