// Scheduler: a flat list of entries; removal marks an entry dead and the list is compacted when no
// tick is walking it, so callbacks may schedule and unschedule freely.
#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/node.h"

namespace engine {

namespace {
// Tolerance for float frame times adding up to a due time (0.1f * 3 < 0.3f).
constexpr double kDueEpsilon = 1e-6;
}  // namespace

// Scheduling appends entries, a tick walks them by index, and the time until the next work tells
// the frame loop how long it can wait. Removal only sets the dead flag; the erasing waits until no
// tick is running, so indexes stay valid while callbacks change the list. Entries hold plain node
// pointers, so a node has to be unscheduled before it is destroyed. The dead flag is tested before
// the node is touched, since the node of a dead entry may be gone.
struct Scheduler::Entry {
    Node* node = nullptr;
    std::string key;
    std::function<void(float)> callback;
    bool isUpdate = false;
    bool isFrameRequest = false;  // no callback: only wakes the loop
    bool once = false;
    FramePace pace = FramePace::kEveryFrame;
    double interval = 0;
    double elapsed = 0;    // toward the next due time
    double sinceFire = 0;  // passed to the callback
    bool dead = false;
};

Scheduler* Scheduler::getInstance() {
    // Never deleted, so it can still be called during static destruction.
    static Scheduler* instance = new Scheduler();
    return instance;
}

void Scheduler::scheduleUpdate(Node* node, FramePace pace) {
    if (!node) return;
    for (auto& e : entries_) {
        // Dead entries are passed over: after an unschedule and reschedule within one tick,
        // reusing the old entry would lose the update at the next compaction.
        if (!e->dead && e->node == node && e->isUpdate) {
            e->pace = pace;
            return;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->node = node;
    entry->isUpdate = true;
    entry->pace = pace;
    entries_.push_back(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto& e : entries_) {
        if (e->node == node && e->isUpdate) e->dead = true;
    }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* node) const {
    return std::any_of(entries_.begin(), entries_.end(), [node](const auto& e) {
        return !e->dead && e->node == node && e->isUpdate;
    });
}

void Scheduler::schedule(Node* node, std::function<void(float)> callback, float interval,
                         std::string key, bool once, FramePace pace) {
    if (!node || !callback) return;
    for (auto& e : entries_) {
        if (isKeyed(*e, node, key)) e->dead = true;
    }
    auto entry = std::make_shared<Entry>();
    entry->node = node;
    entry->key = std::move(key);
    entry->callback = std::move(callback);
    entry->once = once;
    entry->pace = pace;
    // Keeps the interval at 0 or above, which the clamp in tick needs for its upper bound.
    entry->interval = interval > 0 ? interval : 0;
    entries_.push_back(std::move(entry));
    compact();
}

void Scheduler::requestFrame(Node* node, float seconds) {
    if (!node) return;
    for (auto& e : entries_) {
        if (e->node == node && e->isFrameRequest) e->dead = true;
    }
    auto entry = std::make_shared<Entry>();
    entry->node = node;
    entry->isFrameRequest = true;
    // With once set, an interval of 0 means due at the next tick rather than work on every frame.
    entry->once = true;
    entry->interval = seconds > 0 ? seconds : 0;
    entries_.push_back(std::move(entry));
    compact();
}

void Scheduler::unschedule(const Node* node, std::string_view key) {
    for (auto& e : entries_) {
        if (isKeyed(*e, node, key)) e->dead = true;
    }
    compact();
}

bool Scheduler::isScheduled(const Node* node, std::string_view key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->dead && isKeyed(*e, node, key); });
}

bool Scheduler::isKeyed(const Entry& e, const Node* node, std::string_view key) {
    return e.node == node && !e.isUpdate && !e.isFrameRequest && e.key == key;
}

void Scheduler::unscheduleAll(const Node* node) {
    for (auto& e : entries_) {
        if (e->node == node) e->dead = true;
    }
    compact();
}

void Scheduler::tick(float dt) {
    if (dt < 0) dt = 0;
    // A depth rather than a flag, so a tick started from a callback does not compact the list
    // under the outer one.
    ++tickDepth_;
    // Entries appended by callbacks lie beyond this count. They may also reallocate the vector,
    // which indexes survive and iterators would not.
    const size_t count = entries_.size();
    // Copies of the shared pointers keep an entry alive while its own callback replaces it.
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        if (e->isUpdate && !e->dead && e->node->isRunning()) e->node->update(dt);
    }
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        // A paused node's entry gains no time and resumes where it stopped.
        if (e->isUpdate || e->dead || !e->node->isRunning()) continue;
        if (e->interval == 0 && !e->once) {
            e->callback(dt);
            continue;
        }
        e->elapsed += dt;
        e->sinceFire += dt;
        if (e->elapsed + kDueEpsilon < e->interval) continue;
        const float passed = static_cast<float>(e->sinceFire);
        e->sinceFire = 0;
        // Keep the schedule on its grid, but never queue a burst after a long frame.
        e->elapsed = std::clamp(e->elapsed - e->interval, 0.0, e->interval);
        // With interval 0.5, an elapsed 0.6 carries 0.1 over, so the next call comes 0.4 later. An
        // elapsed 1.7 leaves 1.2, is clamped to 0.5 and restarts at 0: one call, which still
        // receives the full time passed.
        if (e->elapsed >= e->interval) e->elapsed = 0;
        // Marked before the call, so the callback can schedule the same key again and its new
        // entry survives.
        if (e->once) e->dead = true;
        // Frame requests have no callback, and calling an empty std::function throws.
        if (e->callback) e->callback(passed);
    }
    --tickDepth_;
    compact();
}

double Scheduler::secondsUntilNextWork() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e->dead || !e->node->isRunning()) continue;
        const bool perFrame = e->isUpdate || (e->interval == 0 && !e->once);
        // Skipped rather than counted as 0, so such an entry alone leaves the result at infinity.
        if (perFrame && e->pace == FramePace::kWhenStepped) continue;
        if (perFrame) return 0;
        // An interval of 2 with 0.5 elapsed gives 1.5.
        next = std::min(next, std::max(0.0, e->interval - e->elapsed));
    }
    return next;
}

void Scheduler::clear() {
    // During a tick the marked entries stay in place and the walk skips them.
    for (auto& e : entries_) e->dead = true;
    compact();
}

void Scheduler::compact() {
    if (tickDepth_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

}  // namespace engine
