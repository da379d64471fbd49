// Scheduler: per-frame updates, interval callbacks and one-shot callbacks of nodes. A node's
// entries tick only while it runs (they pause while it is off the running scene).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    static Scheduler* getInstance();

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;
    // interval 0 = every frame; once = a single call after `interval` seconds. A callback with the
    // same (node, key) replaces the earlier one. Negative intervals count as 0.
    void schedule(Node* node, std::function<void(float)> callback, float interval, std::string key,
                  bool once);
    void unschedule(const Node* node, std::string_view key);
    bool isScheduled(const Node* node, std::string_view key) const;
    // Removes the node's update and every callback of it.
    void unscheduleAll(const Node* node);

    // One frame: first the per-frame updates, then the callbacks, in the order they were
    // scheduled. Entries added during the tick start on the next one.
    void tick(float dt);
    // 0 while a running node has an update or every-frame callback; otherwise the time until the
    // earliest callback of a running node is due; +infinity when there is none.
    double secondsUntilNextWork() const;
    // Drops every entry (tests and teardown).
    void clear();

  private:
    Scheduler() = default;
    struct Entry;
    void compact();

    std::vector<std::shared_ptr<Entry>> entries_;
    int tickDepth_ = 0;
};

}  // namespace engine
