// RoundSaveFile: the round in progress (round.dat), kept through RoundFile as the game keeps it
// after each move, and read back as the next start reads it.
#pragma once

#include <memory>

#include "game/storage/RoundFile.h"
#include "tests/crash/KeptFiles.h"

// Each generation g keeps a master-class round (the largest board) whose clock reads g seconds
// and whose g-th cell (counted round the board) is flagged.
class RoundSaveFile : public KeptFiles {
  public:
    long load(const std::string& dir) override;
    void save(long generation) override;
    void check(const std::string& dir, long atLeast,
               std::vector<std::string>& problems) const override;

  private:
    std::unique_ptr<RoundFile> file_;
    RoundFile::Round round_;
};
