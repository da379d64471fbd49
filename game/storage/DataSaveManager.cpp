// DataSaveManager: the four tables, their little-endian file layouts, loading with first occurrence
// winning, and flushing through a synced temporary file renamed over the old one.
#include "game/storage/DataSaveManager.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstdio>
#include <optional>

#include "engine/file_utils.h"

namespace {

// Reads little-endian fields from a byte buffer; every read fails once the buffer is short.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }

    template <std::unsigned_integral T>
    bool readUnsigned(T& out) {
        if (remaining() < sizeof(T)) return false;
        out = 0;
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

    bool readBytes(std::size_t n, std::string_view& out) {
        if (remaining() < n) return false;
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }

  private:
    uint8_t byteAt(std::size_t i) const { return static_cast<uint8_t>(bytes_[i]); }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

template <std::unsigned_integral T>
void putUnsigned(std::string& out, T v) {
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
    if (!in.readI32(length) || length < 0) return false;
    std::string_view text;
    if (!in.readBytes(static_cast<std::size_t>(length) + 1, text)) return false;
    out.assign(text.substr(0, text.find('\0')));
    return true;
}

// The count is only a loop bound: entries are taken while the bytes last, so a huge count
// allocates nothing.
template <typename T>
void loadEntries(std::string_view bytes, std::map<int32_t, T>& table) {
    ByteReader in(bytes);
    uint64_t count = 0;
    if (!in.readUnsigned(count)) return;
    for (uint64_t i = 0; i < count; ++i) {
        int32_t key = 0;
        T value{};
        if (!in.readI32(key) || !readValue(in, value)) return;
        table.try_emplace(key, std::move(value));
    }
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
    putI32(out, static_cast<int32_t>(v.size()));
    out.append(v);
    out.push_back('\0');
}

template <typename T>
std::string encodeEntries(const std::map<int32_t, T>& table) {
    std::string out;
    putUnsigned(out, static_cast<uint64_t>(table.size()));
    for (const auto& [key, value] : table) {
        putI32(out, key);
        putValue(out, value);
    }
    return out;
}

// The file's bytes up to kMaxFileBytes, or nullopt when it cannot be opened.
std::optional<std::string> readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    std::array<char, 4096> chunk;
    while (bytes.size() < DataSaveManager::kMaxFileBytes) {
        std::size_t want = std::min(chunk.size(), DataSaveManager::kMaxFileBytes - bytes.size());
        std::size_t got = std::fread(chunk.data(), 1, want, file);
        bytes.append(chunk.data(), got);
        if (got < want) break;
    }
    std::fclose(file);
    return bytes;
}

// Writes the bytes to path and forces them to the disk; false on any failure.
bool writeSynced(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = ok && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

constexpr std::array<DataSaveManager::Table, 4> kTableOrder = {
    DataSaveManager::Table::Int, DataSaveManager::Table::Float, DataSaveManager::Table::Bool,
    DataSaveManager::Table::String};

}  // namespace

DataSaveManager* DataSaveManager::Instance() {
    static DataSaveManager* instance = new DataSaveManager();
    return instance;
}

DataSaveManager::DataSaveManager(std::string directory) : directory_(std::move(directory)) {}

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
    for (Table table : kTableOrder) {
        std::optional<std::string> bytes = readFile(dir + std::string(fileName(table)));
        if (bytes) loadFromBuffer(table, *bytes);
    }
}

void DataSaveManager::flush() {
    const std::string dir = directory();
    for (Table table : kTableOrder) {
        if (size(table) == 0) continue;
        if (!writeTable(table, dir)) return;
    }
}

bool DataSaveManager::writeTable(Table table, const std::string& dir) {
    const std::string name(fileName(table));
    const std::string path = dir + name;
    const std::string temp = path + std::string(kTempSuffix);
    if (!writeSynced(temp, encode(table))) {
        std::remove(temp.c_str());
        return false;
    }
    if (beforeRename_ && !beforeRename_(name)) return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int32_t DataSaveManager::getInt(int32_t key, int32_t defaultValue) const {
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

void DataSaveManager::loadFromBuffer(Table table, std::string_view bytes) {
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
}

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
