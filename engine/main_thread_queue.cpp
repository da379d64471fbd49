// MainThreadQueue: a mutex-guarded list swapped out and run outside the lock.
#include "engine/main_thread_queue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back({nullptr, std::move(task)});
}

bool MainThreadQueue::postOnce(const void* key, std::function<void()> task) {
    if (!task) return false;
    std::lock_guard lock(mutex_);
    const auto same = [key](const Task& t) { return t.key == key; };
    if (key != nullptr && std::find_if(tasks_.begin(), tasks_.end(), same) != tasks_.end()) {
        return false;
    }
    tasks_.push_back({key, std::move(task)});
    return true;
}

void MainThreadQueue::runPending() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // Run outside the lock so a task may post again without deadlocking.
    for (auto& task : batch) task.run();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

void MainThreadQueue::clear() {
    std::vector<Task> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

}  // namespace engine
