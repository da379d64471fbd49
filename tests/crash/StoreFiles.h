// StoreFiles: the four save files and their backups, saved through the player's progress.
#pragma once

#include <memory>

#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"
#include "tests/crash/KeptFiles.h"

// Each generation g is held in every table (integer g, float g, the bits of g as booleans, a
// string naming g whose length changes with g) beside the progress's own values, whose hint count
// is g too, so a file of any table that is cut or stale shows.
class StoreFiles : public KeptFiles {
  public:
    long load(const std::string& dir) override;
    void save(long generation) override;
    void check(const std::string& dir, long atLeast,
               std::vector<std::string>& problems) const override;

  private:
    std::unique_ptr<DataSaveManager> store_;
    std::unique_ptr<PlayerInfo> progress_;
};
