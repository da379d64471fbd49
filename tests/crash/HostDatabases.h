// HostDatabases: the desktop host's purchase ledger and achievement book (SQLite files), saved
// through their own classes.
#pragma once

#include <memory>

#include "host/desktop/services/AchievementBook.h"
#include "host/desktop/services/PurchaseLedger.h"
#include "tests/crash/KeptFiles.h"

// Each generation g records a grant requested at g and marks it delivered, and raises the
// progress of achievement 1 to g.
class HostDatabases : public KeptFiles {
  public:
    long load(const std::string& dir) override;
    void save(long generation) override;
    void check(const std::string& dir, long atLeast,
               std::vector<std::string>& problems) const override;

  private:
    std::unique_ptr<PurchaseLedger> ledger_;
    std::unique_ptr<AchievementBook> book_;
};
