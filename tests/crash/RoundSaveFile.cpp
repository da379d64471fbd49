// RoundSaveFile: the generation in the kept round's clock and flag, checked whole after a kill.
#include "tests/crash/RoundSaveFile.h"

#include "engine/file_read.h"

#include "game/board/BoardSize.h"
#include "game/host/GameManager.h"

namespace {

// A whole round is derived from the generation number alone, so a round read back can be checked
// by building it again from its own clock. load() opens the RoundFile that save() writes to and
// must come first. check() reads the bytes itself and only decodes them through RoundFile.
constexpr int kMasterLevel = GameManager::kFirstTimeAttackLevel + 3;

RoundFile::Round roundOf(long generation) {
    const BoardSize size = BoardSize::ofNumberedBoard(kMasterLevel).value();
    RoundFile::Round round;
    round.mode = GameManager::kTimeAttackMode;
    round.level = kMasterLevel;
    round.columns = size.columns;
    round.rows = size.rows;
    // One less than the mines, to agree with the single flag set below.
    round.minesLeft = size.mineCount - 1;
    round.lives = 3;
    round.playTime = static_cast<float>(generation);
    round.cells.resize(static_cast<std::size_t>(size.cells()));
    for (int k = 0; k < size.mineCount; ++k) round.cells[static_cast<std::size_t>(k)].value = -1;
    // The remainder wraps round the board: with n cells, generation n + 2 flags cell 2.
    round.cells[static_cast<std::size_t>(generation % size.cells())].state = CellState::Flagged;
    return round;
}

}  // namespace

long RoundSaveFile::load(const std::string& dir) {
    file_ = std::make_unique<RoundFile>(dir);
    const std::optional<RoundFile::Round> kept = file_->read();
    return kept ? static_cast<long>(kept->playTime) : 0;
}

void RoundSaveFile::save(long generation) {
    // As after a move: not synced, which a killed process does not need.
    (void)file_->write(roundOf(generation), engine::Sync::None);
}

void RoundSaveFile::check(const std::string& dir, long atLeast,
                          std::vector<std::string>& problems) const {
    const std::string name(RoundFile::kFileName);
    const engine::FileRead file = engine::readRegularFile(dir + name, 1u << 20);
    if (!file.ok()) {
        // A missing file is accepted only while no save has been reported; one that exists but
        // cannot be read is a problem at any time.
        if (file.exists() || atLeast > 0) {
            problems.push_back(name + ": " + (file.exists() ? file.error : "missing"));
        }
        return;
    }
    const std::optional<RoundFile::Round> kept = RoundFile::decode(file.bytes);
    if (!kept) {
        problems.push_back(name + ": not one whole round (" + std::to_string(file.bytes.size()) +
                           " bytes)");
        return;
    }
    const long held = static_cast<long>(kept->playTime);
    // A newer generation passes, as the kill may fall between the save and its report. The
    // comparison catches a mixture, such as clock 41 with the flag of 40.
    if (held < atLeast || !(*kept == roundOf(held))) {
        problems.push_back(name + ": generation " + std::to_string(held) + ", saved " +
                           std::to_string(atLeast));
    }
}
