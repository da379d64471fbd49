// MainThreadQueue: calls posted from any thread, run in posting order on the main thread at the
// start of the next frame. Its mutex is the only lock in the engine.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    // Safe from any thread. Empty callables are ignored.
    void post(std::function<void()> task);
    // Runs what was queued before the call; tasks posted meanwhile wait for the next call.
    void runPending();
    bool empty() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
