// InstanceLock: one running game per data folder. Two processes saving the same progress would
// each write their own stale record over the other's, so the second start on a folder is
// refused while the first holds an advisory lock on a file in it. The lock goes with the
// process, however it ends.
#pragma once

#include <memory>
#include <string>

#include "engine/result.h"

class InstanceLock {
  public:
    static constexpr const char* kFileName = "minegrid.lock";

    // Takes the lock of the folder (ending in '/'). Fails with the line to show the player when
    // another process holds it, or when the lock file cannot be opened.
    static engine::Result<std::unique_ptr<InstanceLock>> take(const std::string& dataDir);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

  private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};
