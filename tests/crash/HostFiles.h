// HostFiles: the desktop host's JSON files (the sign-in profile and the cloud document), saved
// through their own classes.
#pragma once

#include <memory>

#include "host/desktop/services/CloudSave.h"
#include "host/desktop/services/LocalProfile.h"
#include "tests/crash/KeptFiles.h"

// Each generation g names the player "G<g>" and stores a cloud document with g wins.
class HostFiles : public KeptFiles {
  public:
    long load(const std::string& dir) override;
    void save(long generation) override;
    void check(const std::string& dir, long atLeast,
               std::vector<std::string>& problems) const override;

  private:
    std::unique_ptr<LocalProfile> profile_;
    std::unique_ptr<CloudSave> cloud_;
};
