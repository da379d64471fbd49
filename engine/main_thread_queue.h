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
    // As post, unless a task posted with the same key is still waiting: a caller that posts the
    // same work again and again (a drain of its own list) keeps one task in the queue. True when
    // the task was queued.
    bool postOnce(const void* key, std::function<void()> task);
    // Runs what was queued before the call; tasks posted meanwhile wait for the next call.
    void runPending();
    bool empty() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    struct Task {
        const void* key;  // null for post
        std::function<void()> run;
    };
    std::vector<Task> tasks_;
};

}  // namespace engine
