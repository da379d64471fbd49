// RoundFile: the layout (magic, version, the round's numbers, one byte per cell, FNV-1a
// checksum), its checks, and the file's writing, reading and removal.
#include "game/storage/RoundFile.h"

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/file_read.h"
#include "engine/file_utils.h"
#include "game/board/BoardSize.h"
#include "game/host/GameManager.h"

namespace {

// Turns a round into one flat byte string and back, and keeps that string as a file. The encoder
// appends the fields in a fixed order and closes with a checksum over everything before it; the
// decoder reads them back by offset, so the two must change together. The decoder tests length,
// magic, checksum, version, board size and number ranges before it touches the cells. Writing goes
// through the encoder and reading through the decoder, and a file the decoder refuses is put aside
// and reported as no round.
constexpr std::string_view kMagic = "MGRS";
// The decoder accepts this number alone, so raising it turns every file written before into one
// that is put aside.
constexpr uint32_t kVersion = 1;
// Magic, version, eight numbers, the cell count; then the cells; then the checksum.
constexpr std::size_t kHeaderBytes = 4 + 4 + 8 * 4 + 4;
constexpr std::size_t kChecksumBytes = 8;
constexpr std::size_t kMaxFileBytes =
    kHeaderBytes + BoardSize::kMaxColumns * BoardSize::kMaxRows + kChecksumBytes;

// The low three bits hold the state, the next two the flags: 0x1A is state 2 with a mine and a hit
// mark.
constexpr uint8_t kStateBits = 0x07;
constexpr uint8_t kMineBit = 0x08;
constexpr uint8_t kHitBit = 0x10;

uint64_t fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Works from the highest byte down, so 2C 01 00 00 gives 300. The caller must have checked that
// `at + width` lies inside the bytes.
uint64_t readLittle(std::string_view bytes, std::size_t at, int width) {
    uint64_t v = 0;
    for (int i = width; i-- > 0;) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// The size a round of this mode and level is played on; nothing for another mode or level.
std::optional<BoardSize> sizeOf(int mode, int level) {
    if (mode == GameManager::kStageMode) return BoardSize::ofStage(level < 1 ? 0 : level);
    if (mode == GameManager::kTimeAttackMode && level >= GameManager::kFirstTimeAttackLevel &&
        level < GameManager::kFirstTimeAttackLevel + 4) {
        return BoardSize::ofNumberedBoard(level);
    }
    return std::nullopt;
}

}  // namespace

bool RoundFile::Round::operator==(const Round& other) const {
    // Compares just what the file keeps: a cell's number and position are ignored, and the play
    // time must match bit for bit.
    return encode(*this) == encode(other);
}

std::string RoundFile::encode(const Round& round) {
    std::string out;
    out.reserve(kHeaderBytes + round.cells.size() + kChecksumBytes);
    out.append(kMagic);
    putU32(out, kVersion);
    for (int v : {round.mode, round.level, round.columns, round.rows, round.minesLeft, round.lives,
                  round.hintsUsed}) {
        putU32(out, static_cast<uint32_t>(v));
    }
    putU32(out, std::bit_cast<uint32_t>(round.playTime));
    putU32(out, static_cast<uint32_t>(round.cells.size()));
    for (const MineCell& cell : round.cells) {
        // The mask keeps a state from spilling into the flag bits.
        out.push_back(static_cast<char>((static_cast<uint8_t>(cell.state) & kStateBits) |
                                        (cell.isMine() ? kMineBit : 0) |
                                        (cell.hitMark ? kHitBit : 0)));
    }
    // Taken before its own bytes are appended; low half first, so the decoder can read it as one
    // 8-byte number.
    const uint64_t checksum = fnv1a(out);
    putU32(out, static_cast<uint32_t>(checksum));
    putU32(out, static_cast<uint32_t>(checksum >> 32));
    return out;
}

std::optional<RoundFile::Round> RoundFile::decode(std::string_view bytes) {
    // This must come first: it keeps the subtraction below from wrapping and the fixed offsets
    // inside the bytes.
    if (bytes.size() < kHeaderBytes + kChecksumBytes || !bytes.starts_with(kMagic)) {
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - kChecksumBytes;
    if (readLittle(bytes, body, 8) != fnv1a(bytes.substr(0, body))) return std::nullopt;
    if (readLittle(bytes, 4, 4) != kVersion) return std::nullopt;
    // Field n starts at byte 8 + 4n, so the columns (field 2) are at 16. The signed cast brings
    // negative values back.
    const auto i32 = [&](std::size_t field) {
        return static_cast<int32_t>(readLittle(bytes, 8 + 4 * field, 4));
    };
    Round round;
    round.mode = i32(0);
    round.level = i32(1);
    round.columns = i32(2);
    round.rows = i32(3);
    round.minesLeft = i32(4);
    round.lives = i32(5);
    round.hintsUsed = i32(6);
    round.playTime = std::bit_cast<float>(static_cast<uint32_t>(i32(7)));
    const uint64_t cellCount = readLittle(bytes, 8 + 4 * 8, 4);

    // Mode and level decide the size, and the stored numbers must agree with it. Tying the cell
    // count to the exact length keeps the cell loop out of the checksum.
    const std::optional<BoardSize> size = sizeOf(round.mode, round.level);
    if (!size || size->columns != round.columns || size->rows != round.rows ||
        cellCount != static_cast<uint64_t>(size->cells()) || body != kHeaderBytes + cellCount) {
        return std::nullopt;
    }
    if (!std::isfinite(round.playTime) || round.playTime < 0 || round.hintsUsed < 0 ||
        round.lives < 0 || round.minesLeft < -size->cells() || round.minesLeft > size->cells()) {
        return std::nullopt;
    }
    round.cells.resize(static_cast<std::size_t>(cellCount));
    for (std::size_t k = 0; k < round.cells.size(); ++k) {
        const auto byte = static_cast<uint8_t>(bytes[kHeaderBytes + k]);
        const uint8_t state = byte & kStateBits;
        // Refuses an unknown state before it is cast to the enum, and a byte with one of the top
        // three bits set, such as 0x20.
        if (state > static_cast<uint8_t>(CellState::MissedMine) ||
            (byte & ~(kStateBits | kMineBit | kHitBit)) != 0) {
            return std::nullopt;
        }
        MineCell& cell = round.cells[k];
        cell.state = static_cast<CellState>(state);
        cell.value = (byte & kMineBit) ? MineCell::kMine : 0;
        cell.hitMark = (byte & kHitBit) != 0;
        // Integer division comes before the cast to float: with 9 rows, cell 21 is column 2, row
        // 3.
        cell.column = static_cast<float>(static_cast<int>(k) / round.rows);
        cell.row = static_cast<float>(static_cast<int>(k) % round.rows);
    }
    return round;
}

RoundFile* RoundFile::Instance() {
    static RoundFile* instance = new RoundFile();
    return instance;
}

RoundFile::RoundFile(std::string directory) : directory_(std::move(directory)) {}

std::string RoundFile::path() const {
    const std::string dir =
        directory_.empty() ? engine::FileUtils::getInstance()->getWritablePath() : directory_;
    return dir + std::string(kFileName);
}

engine::Status RoundFile::write(const Round& round, engine::Sync sync) {
    return engine::writeFileAtomically(path(), encode(round), sync);
}

std::optional<RoundFile::Round> RoundFile::read() {
    const std::string file = path();
    engine::removeLeftoverTemp(file);
    const engine::FileRead read = engine::readRegularFile(file, kMaxFileBytes);
    // Having no file is the ordinary case and stays silent; only a file that exists but cannot be
    // used goes on to be put aside.
    if (!read.exists()) return std::nullopt;
    std::optional<Round> round = read.ok() ? decode(read.bytes) : std::nullopt;
    if (round) return round;
    const engine::Result<std::string> aside = engine::keepAside(file);
    const std::string what = aside ? "kept it as " +
                                         std::filesystem::path(*aside).filename().string() +
                                         " and started afresh"
                                   : std::string("it is not resumed");
    std::fprintf(stderr, "minegrid: %s is not a whole round; %s\n", std::string(kFileName).c_str(),
                 what.c_str());
    // Removed only once the copy aside exists; if that failed, the file stays where it is.
    if (aside) ::unlink(file.c_str());
    return std::nullopt;
}

void RoundFile::remove() {
    ::unlink(path().c_str());
}
