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

// How a per-frame update or every-frame callback paces the frame loop. kEveryFrame keeps the loop
// stepping at the frame interval while it is scheduled. kWhenStepped runs on every frame the loop
// steps but never keeps it awake: it is for a step that only watches state which changes through
// input, host messages or other scheduled work, each of which wakes the loop and is followed by
// one more frame.
enum class FramePace { kEveryFrame, kWhenStepped };

class Scheduler {
  public:
    static Scheduler* getInstance();

    // A second call with another pace changes the pace.
    void scheduleUpdate(Node* node, FramePace pace = FramePace::kEveryFrame);
    void unscheduleUpdate(Node* node);
    bool isUpdateScheduled(const Node* node) const;
    // interval 0 = every frame (at `pace`); once = a single call after `interval` seconds. A
    // callback with the same (node, key) replaces the earlier one. Negative intervals count as 0.
    void schedule(Node* node, std::function<void(float)> callback, float interval, std::string key,
                  bool once, FramePace pace = FramePace::kEveryFrame);
    // The loop steps a frame no later than `seconds` from now, for a watcher that knows when its
    // look next changes (a clock at its next whole second). One request per node: a later one
    // replaces it; unscheduleAll drops it.
    void requestFrame(Node* node, float seconds);
    void unschedule(const Node* node, std::string_view key);
    bool isScheduled(const Node* node, std::string_view key) const;
    // Removes the node's update and every callback of it.
    void unscheduleAll(const Node* node);

    // One frame: first the per-frame updates, then the callbacks, in the order they were
    // scheduled. Entries added during the tick start on the next one.
    void tick(float dt);
    // 0 while a running node has an update or every-frame callback that paces every frame;
    // otherwise the time until the earliest callback or frame request of a running node is due;
    // +infinity when there is none.
    double secondsUntilNextWork() const;
    // Drops every entry (tests and teardown).
    void clear();

  private:
    Scheduler() = default;
    struct Entry;
    // A callback entry of `node` under `key` (not its update, not its frame request).
    static bool isKeyed(const Entry& e, const Node* node, std::string_view key);
    void compact();

    std::vector<std::shared_ptr<Entry>> entries_;
    int tickDepth_ = 0;
};

}  // namespace engine
