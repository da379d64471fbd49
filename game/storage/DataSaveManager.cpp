// DataSaveManager: the four tables, their little-endian file layouts, loading with first occurrence
// winning (from the backup when the main file is damaged, from both when both are), and flushing
// each table on its own through a synced temporary file renamed over the old one.
#include "game/storage/DataSaveManager.h"

#include <bit>
#include <concepts>
#include <cstdio>
#include <filesystem>

#include "engine/file_read.h"
#include "engine/file_utils.h"
#include "engine/file_write.h"

namespace {

// Reads little-endian fields from a byte buffer; every read fails once the buffer is short.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // Cannot wrap below zero: each read checks the length before it moves pos_, so pos_ never
    // passes the end.
    std::size_t remaining() const { return bytes_.size() - pos_; }

    template <std::unsigned_integral T>
    bool readUnsigned(T& out) {
        if (remaining() < sizeof(T)) return false;
        out = 0;
        // Runs from the highest byte down, so the result does not depend on the machine's own byte
        // order. The bytes 2C 01 00 00 give 0, 0, 1 and then 1 * 256 + 44 = 300.
        for (std::size_t i = sizeof(T); i-- > 0;) out = (out << 8) | byteAt(pos_ + i);
        pos_ += sizeof(T);
        return true;
    }

    bool readI32(int32_t& out) {
        uint32_t raw = 0;
        if (!readUnsigned(raw)) return false;
        out = static_cast<int32_t>(raw);
        return true;
    }

    bool readByte(uint8_t& out) {
        if (remaining() < 1) return false;
        out = byteAt(pos_++);
        return true;
    }

    // The result is a view into the buffer, not a copy, so it must not outlive the bytes the
    // reader was given.
    bool readBytes(std::size_t n, std::string_view& out) {
        if (remaining() < n) return false;
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }

  private:
    // Plain char may be signed; without the cast a byte of 0x80 or more would turn negative and
    // fill the upper bits of the value being put together.
    uint8_t byteAt(std::size_t i) const { return static_cast<uint8_t>(bytes_[i]); }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

template <std::unsigned_integral T>
void putUnsigned(std::string& out, T v) {
    // Lowest byte first, the mirror of readUnsigned: a 32-bit 300 is written as 2C 01 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void putI32(std::string& out, int32_t v) {
    putUnsigned(out, static_cast<uint32_t>(v));
}

// Reads one entry of the table's layout; false when the entry is not whole.
template <typename T>
bool readValue(ByteReader& in, T& out);

template <>
bool readValue(ByteReader& in, int32_t& out) {
    return in.readI32(out);
}

template <>
bool readValue(ByteReader& in, float& out) {
    uint32_t raw = 0;
    if (!in.readUnsigned(raw)) return false;
    // Copies the bit pattern instead of converting the number, so a saved float comes back exactly
    // as it was.
    out = std::bit_cast<float>(raw);
    return true;
}

template <>
bool readValue(ByteReader& in, bool& out) {
    uint8_t raw = 0;
    if (!in.readByte(raw)) return false;
    out = raw != 0;
    return true;
}

template <>
bool readValue(ByteReader& in, std::string& out) {
    int32_t length = 0;
    // A negative length has to be refused before the cast below, which would turn it into a huge
    // size.
    if (!in.readI32(length) || length < 0) return false;
    std::string_view text;
    // The extra byte is the terminator: a length of 2 takes 3 bytes. Adding after the cast keeps
    // the largest int32_t length from overflowing.
    if (!in.readBytes(static_cast<std::size_t>(length) + 1, text)) return false;
    out.assign(text.substr(0, text.find('\0')));
    return true;
}

// The count is only a loop bound: entries are taken while the bytes last, so a huge count
// allocates nothing. Returns whether the bytes held every counted entry whole and nothing more.
template <typename T>
bool loadEntries(std::string_view bytes, std::map<int32_t, T>& table) {
    ByteReader in(bytes);
    uint64_t count = 0;
    if (!in.readUnsigned(count)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        int32_t key = 0;
        T value{};
        if (!in.readI32(key) || !readValue(in, value)) return false;
        // try_emplace leaves a key that is already there alone. loadTable counts on this when it
        // merges two copies: if the first holds 5 = 10 and the second 5 = 7, the value stays 10.
        // Entries taken before a failure also stay in the table.
        table.try_emplace(key, std::move(value));
    }
    return in.remaining() == 0;
}

void putValue(std::string& out, int32_t v) {
    putI32(out, v);
}
void putValue(std::string& out, float v) {
    putUnsigned(out, std::bit_cast<uint32_t>(v));
}
void putValue(std::string& out, bool v) {
    out.push_back(v ? '\1' : '\0');
}
void putValue(std::string& out, const std::string& v) {
    // The length leaves out the terminator, as readValue expects: "ab" becomes 02 00 00 00, the
    // two letters and a zero, 7 bytes in all.
    putI32(out, static_cast<int32_t>(v.size()));
    out.append(v);
    out.push_back('\0');
}

template <typename T>
std::string encodeEntries(const std::map<int32_t, T>& table) {
    std::string out;
    // The count takes 8 bytes, so an int table with two entries is 8 + 2 * 8 = 24 bytes long. The
    // map is walked in key order, so equal tables give equal bytes.
    putUnsigned(out, static_cast<uint64_t>(table.size()));
    for (const auto& [key, value] : table) {
        putI32(out, key);
        putValue(out, value);
    }
    return out;
}

std::size_t indexOf(DataSaveManager::Table table) {
    return static_cast<std::size_t>(table);
}

bool isWhole(DataSaveManager::Table table, std::string_view bytes) {
    // Parses into a throwaway manager, because loadEntries keeps what it read before a failure and
    // would leave a damaged copy's entries in the real tables. The directory is only stored; no
    // file is opened there.
    DataSaveManager probe("/");
    return probe.loadFromBuffer(table, bytes);
}

// When the file at path was last written; the oldest possible time when it cannot be told.
std::filesystem::file_time_type modifiedAt(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_time_type when = std::filesystem::last_write_time(path, ec);
    return ec ? std::filesystem::file_time_type::min() : when;
}

void logToStderr(const std::string& line) {
    std::fprintf(stderr, "minegrid: %s\n", line.c_str());
}

constexpr std::array<DataSaveManager::Table, 4> kTableOrder = {
    DataSaveManager::Table::Int, DataSaveManager::Table::Float, DataSaveManager::Table::Bool,
    DataSaveManager::Table::String};

}  // namespace

DataSaveManager* DataSaveManager::Instance() {
    // Never deleted, so it can still be used while other static objects are destroyed at exit.
    // Creating it reads nothing; load has to be called.
    static DataSaveManager* instance = new DataSaveManager();
    return instance;
}

DataSaveManager::DataSaveManager(std::string directory)
    : directory_(std::move(directory)), log_(logToStderr) {}

std::string DataSaveManager::directory() const {
    return directory_.empty() ? engine::FileUtils::getInstance()->getWritablePath() : directory_;
}

std::string_view DataSaveManager::fileName(Table table) {
    switch (table) {
        case Table::Int:
            return kIntFile;
        case Table::Float:
            return kFloatFile;
        case Table::Bool:
            return kBoolFile;
        case Table::String:
            return kStringFile;
    }
    return kIntFile;
}

void DataSaveManager::load() {
    const std::string dir = directory();
    // The name is appended as it is, so the directory must end with its separator. The tables are
    // not emptied first: a value already in memory wins over the one in the file.
    for (Table table : kTableOrder) loadTable(table, dir + std::string(fileName(table)));
}

void DataSaveManager::loadTable(Table table, const std::string& path) {
    const std::string backupPath = path + std::string(kBackupSuffix);
    engine::removeLeftoverTemp(path);
    engine::removeLeftoverTemp(backupPath);
    const std::array<engine::FileRead, kCopyCount> copies = {
        engine::readRegularFile(path, kMaxFileBytes),
        engine::readRegularFile(backupPath, kMaxFileBytes)};
    std::array<bool, kCopyCount> whole{};
    for (std::size_t c = 0; c < kCopyCount; ++c) {
        whole[c] = copies[c].ok() && isWhole(table, copies[c].bytes);
        // A missing copy is neither whole nor damaged. Only one that exists and fails the test
        // gets a damage text, which later makes keepDamagedFile act before that copy is
        // overwritten.
        if (copies[c].exists() && !whole[c]) {
            damage_[indexOf(table)][c] =
                copies[c].ok() ? "is cut short or has bytes past its last entry" : copies[c].error;
        }
    }
    if (whole[kMain]) {
        loadFromBuffer(table, copies[kMain].bytes);
        return;
    }
    if (whole[kBackup]) {
        // Only a missing main file is logged here; a damaged one is logged by keepDamagedFile at
        // the next save.
        if (!copies[kMain].exists()) {
            log_(std::string(fileName(table)) + " is missing; loaded its backup " +
                 std::filesystem::path(backupPath).filename().string());
        }
        loadFromBuffer(table, copies[kBackup].bytes);
        return;
    }
    // Neither copy is whole: every whole entry of both, the copy written last first, so that a
    // key takes the newest value either copy still holds.
    const bool backupFirst = modifiedAt(backupPath) > modifiedAt(path);
    loadFromBuffer(table, copies[backupFirst ? kBackup : kMain].bytes);
    loadFromBuffer(table, copies[backupFirst ? kMain : kBackup].bytes);
}

bool DataSaveManager::flush() {
    const std::string dir = directory();
    abandoned_ = false;
    bool renamed = false;
    bool allWritten = true;
    for (Table table : kTableOrder) {
        // An empty table is not written, so whatever file it has on disk stays as it is.
        if (size(table) == 0) continue;
        const bool written = writeTable(table, dir);
        // A success arms the report again, so a later failure of this table is logged anew.
        if (written) failureReported_[indexOf(table)] = false;
        allWritten = allWritten && written;
        renamed = true;
        // Set by the hook in writeFile: the remaining tables are not tried and the directory is
        // not synced.
        if (abandoned_) return false;
    }
    // One sync makes every rename of this flush last.
    if (renamed) engine::syncParentDirectory(dir + std::string(kIntFile));
    return allWritten;
}

bool DataSaveManager::writeTable(Table table, const std::string& dir) {
    const std::string name(fileName(table));
    const std::string path = dir + name;
    // A damaged main file may still hold entries worth having, so the save fails rather than
    // overwrite it before it is kept.
    if (!keepDamagedFile(table, kMain, path)) return false;
    const std::string bytes = encode(table);
    const std::string backupName = name + std::string(kBackupSuffix);
    // The main file is finished before the backup is touched, so a failed write here leaves the
    // earlier backup in place.
    if (!writeFile(table, path, name, bytes, engine::Sync::File)) return false;
    // A damaged backup that cannot be kept is left as it is; the main file holds the table.
    if (!keepDamagedFile(table, kBackup, dir + backupName)) return true;
    // The backup is only read when the main file is damaged: it is not waited for, and the table
    // counts as saved without it.
    writeFile(table, dir + backupName, backupName, bytes, engine::Sync::None);
    return true;
}

bool DataSaveManager::keepDamagedFile(Table table, Copy copy, const std::string& path) {
    // The text doubles as the flag: empty means there is nothing to keep. Returning true tells
    // writeTable that the path may be written.
    std::string& damage = damage_[indexOf(table)][copy];
    if (damage.empty()) return true;
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        damage.clear();  // gone since the load: nothing left to keep
        return true;
    }
    const engine::Result<std::string> aside = engine::keepAside(path);
    if (!aside) {
        report(table, name + " " + damage + " and could not be kept aside (" + aside.error() +
                          "); it is not replaced");
        return false;
    }
    log_(name + " " + damage + "; kept it as " + std::filesystem::path(*aside).filename().string() +
         " before saving");
    // Cleared so that the next flush does not set aside the good file about to be written here.
    damage.clear();
    return true;
}

bool DataSaveManager::writeFile(Table table, const std::string& path, std::string_view name,
                                const std::string& bytes, engine::Sync sync) {
    std::function<bool()> hook;
    // A false from beforeRename_ sets abandoned_ and makes the hook return false; a true clears it
    // and lets the write go on. The captured name is a view, which holds because the caller's
    // string outlives this call.
    if (beforeRename_) hook = [this, name] { return !(abandoned_ = !beforeRename_(name)); };
    const engine::Status written = engine::writeFileAtomically(path, bytes, sync, hook);
    if (written) return true;
    // A write stopped by the hook is not logged as a failure.
    if (!abandoned_) report(table, "cannot save " + std::string(name) + ": " + written.error());
    return false;
}

void DataSaveManager::report(Table table, const std::string& line) {
    bool& reported = failureReported_[indexOf(table)];
    // One line for each run of failures of a table, so repeated flushes to a full disk do not fill
    // the log.
    if (reported) return;
    reported = true;
    log_(line);
}

int32_t DataSaveManager::getInt(int32_t key, int32_t defaultValue) const {
    // find is used because operator[] would insert the missing key, and the next flush would then
    // save it. The other getters do the same.
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

float DataSaveManager::getFloat(int32_t key, float defaultValue) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? defaultValue : it->second;
}

bool DataSaveManager::getBool(int32_t key, bool defaultValue) const {
    auto it = bools_.find(key);
    return it == bools_.end() ? defaultValue : it->second;
}

std::string DataSaveManager::getString(int32_t key, const std::string& defaultValue) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

// Adds to the table instead of replacing it. False still leaves the entries read so far, which is
// how loadTable rescues what it can from damaged copies.
bool DataSaveManager::loadFromBuffer(Table table, std::string_view bytes) {
    switch (table) {
        case Table::Int:
            return loadEntries(bytes, ints_);
        case Table::Float:
            return loadEntries(bytes, floats_);
        case Table::Bool:
            return loadEntries(bytes, bools_);
        case Table::String:
            return loadEntries(bytes, strings_);
    }
    return false;
}

// Writes the layout that loadFromBuffer reads; both copies of a table are saved from one such
// result.
std::string DataSaveManager::encode(Table table) const {
    switch (table) {
        case Table::Int:
            return encodeEntries(ints_);
        case Table::Float:
            return encodeEntries(floats_);
        case Table::Bool:
            return encodeEntries(bools_);
        case Table::String:
            return encodeEntries(strings_);
    }
    return {};
}

std::size_t DataSaveManager::size(Table table) const {
    switch (table) {
        case Table::Int:
            return ints_.size();
        case Table::Float:
            return floats_.size();
        case Table::Bool:
            return bools_.size();
        case Table::String:
            return strings_.size();
    }
    return 0;
}
