// SettingsFile: the engine's settings store, written at every change.
#pragma once

#include "tests/crash/KeptFiles.h"

class SettingsFile : public KeptFiles {
  public:
    long load(const std::string& dir) override;
    void save(long generation) override;
    void check(const std::string& dir, long atLeast,
               std::vector<std::string>& problems) const override;
};
