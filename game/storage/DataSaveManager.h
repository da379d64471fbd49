// DataSaveManager: the typed key-value store, four ordered tables (integer, float, boolean,
// string) each kept in a little-endian binary file of its own in the writable directory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/file_write.h"

// Values change in memory through the save operations and reach the disk only at flush. A flush
// writes each table to a temporary file, syncs it and renames it over the old file, so a file
// always holds either the previous or the new table, never a cut one. Each save also writes the
// table to "<name>.bak", which is loaded when the main file is damaged or missing.
//
// When both copies are damaged, the whole entries of each are loaded, key by key, from the copy
// written last first. A file that exists but cannot be read whole (unreadable, not a regular
// file, cut short, bytes past its last entry), the main file or its backup, is never replaced
// blindly: the first flush keeps it as "<name>.damaged-<time>" and says so in one line on
// stderr. A table that cannot be written is reported once and does not stop the others.
//
// Threads: the store has no lock. It is used by PlayerInfo on the main thread only; host messages
// that change progress are moved onto the main thread by the host bridge.
class DataSaveManager {
  public:
    enum class Table { Int, Float, Bool, String };

    static constexpr std::string_view kIntFile = "intData.dat";
    static constexpr std::string_view kFloatFile = "floatData.dat";
    static constexpr std::string_view kBoolFile = "boolData.dat";
    static constexpr std::string_view kStringFile = "strData.dat";
    // Appended to a file name for the last good copy of its table.
    static constexpr std::string_view kBackupSuffix = ".bak";
    // Files are read up to this size; bytes past it count as cut off.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // The game's store, in the engine's writable directory.
    static DataSaveManager* Instance();

    // A store with empty tables whose files lie in the given directory (ending in '/'); an empty
    // directory means the engine's writable directory at each load and flush.
    explicit DataSaveManager(std::string directory = {});
    DataSaveManager(const DataSaveManager&) = delete;
    DataSaveManager& operator=(const DataSaveManager&) = delete;

    // Reads the four files (integer, float, boolean, string), each from its backup when the main
    // file is damaged or missing, and from both when both are damaged. Keys already in memory
    // are kept. Removes temporary files a process that died while saving left behind.
    void load();
    // Writes every non-empty table to its file and its backup, in the order integer, float,
    // boolean, string. A file that cannot be written keeps its old contents and the next flush
    // tries again; the other tables are still written. True when every table reached its file.
    bool flush();

    void saveInt(int32_t key, int32_t value) { ints_[key] = value; }
    void saveFloat(int32_t key, float value) { floats_[key] = value; }
    void saveBool(int32_t key, bool value) { bools_[key] = value; }
    void saveString(int32_t key, std::string value) { strings_[key] = std::move(value); }

    int32_t getInt(int32_t key, int32_t defaultValue) const;
    float getFloat(int32_t key, float defaultValue) const;
    bool getBool(int32_t key, bool defaultValue) const;
    std::string getString(int32_t key, const std::string& defaultValue) const;

    // Adds the entries of one file's bytes to a table: first occurrence of a key wins, keys already
    // in memory are kept, and reading stops at the first entry that is not whole. Returns whether
    // the bytes were one whole table: every counted entry whole and nothing after the last.
    bool loadFromBuffer(Table table, std::string_view bytes);
    // The bytes of one table's file.
    std::string encode(Table table) const;
    std::size_t size(Table table) const;

    static std::string_view fileName(Table table);
    std::string directory() const;

    // Test hook: called with a file name (a table's or its backup's) after its temporary file is
    // written and synced, just before the rename. Returning false abandons the flush there, as a
    // process dying at that point would.
    void setBeforeRename(std::function<bool(std::string_view fileName)> hook) {
        beforeRename_ = std::move(hook);
    }
    // Where the store's few lines go; stderr unless set (tests).
    void setLog(std::function<void(const std::string& line)> log) { log_ = std::move(log); }

  private:
    static constexpr std::size_t kTableCount = 4;

    // The main file and its backup.
    enum Copy : std::size_t { kMain, kBackup, kCopyCount };

    void loadTable(Table table, const std::string& path);
    bool writeTable(Table table, const std::string& dir);
    bool keepDamagedFile(Table table, Copy copy, const std::string& path);
    bool writeFile(Table table, const std::string& path, std::string_view name,
                   const std::string& bytes, engine::Sync sync);
    void report(Table table, const std::string& line);

    std::string directory_;
    std::map<int32_t, int32_t> ints_;
    std::map<int32_t, float> floats_;
    std::map<int32_t, bool> bools_;
    std::map<int32_t, std::string> strings_;
    std::function<bool(std::string_view)> beforeRename_;
    std::function<void(const std::string&)> log_;
    // Per table and copy: why the file, found damaged at load, must be kept before it is replaced
    // (empty when it need not be); per table, whether its last write failure was already reported.
    std::array<std::array<std::string, kCopyCount>, kTableCount> damage_;
    std::array<bool, kTableCount> failureReported_{};
    bool abandoned_ = false;  // the test hook stopped this flush
};
