// TouchTracker: per-touch bookkeeping; moves and ends of touches that are not down are dropped.
#include "engine/touch_tracker.h"

namespace engine {

// Turns batches of ids and locations into Touch records, kept in active_ from begin until end or
// cancel, and sends them to the event dispatcher. Begins, moves and ends go through update, which
// shifts the stored locations, while cancels report the record as it stands. The map is changed
// before each dispatch and handlers receive copies.
std::vector<Touch> TouchTracker::update(const std::vector<Point>& points, bool starting) {
    std::vector<Touch> touches;
    for (const auto& [id, location] : points) {
        auto it = active_.find(id);
        // A begin for an id already down replaces its record, resetting the start location.
        if (starting || it == active_.end()) {
            Touch touch;
            touch.id = id;
            touch.location = touch.previousLocation = touch.startLocation = location;
            it = active_.insert_or_assign(id, touch).first;
        } else {
            // Save the old location before overwriting it: a move from (10, 10) to (14, 10) must
            // report (10, 10) as previous.
            it->second.previousLocation = it->second.location;
            it->second.location = location;
        }
        touches.push_back(it->second);
    }
    return touches;
}

void TouchTracker::began(const std::vector<Point>& points) {
    if (points.empty()) return;
    EventDispatcher::getInstance()->dispatchTouchesBegan(update(points, true));
}

void TouchTracker::moved(const std::vector<Point>& points) {
    std::vector<Point> down;
    for (const auto& p : points) {
        if (isDown(p.first)) down.push_back(p);
    }
    if (down.empty()) return;
    EventDispatcher::getInstance()->dispatchTouchesMoved(update(down, false));
}

void TouchTracker::ended(const std::vector<Point>& points) {
    std::vector<Point> down;
    for (const auto& p : points) {
        if (isDown(p.first)) down.push_back(p);
    }
    if (down.empty()) return;
    const std::vector<Touch> touches = update(down, false);
    // Erased before dispatch, so isDown is already false for these ids inside the handlers.
    for (const auto& p : down) active_.erase(p.first);
    EventDispatcher::getInstance()->dispatchTouchesEnded(touches);
}

void TouchTracker::cancelled(const std::vector<Point>& points) {
    std::vector<Touch> touches;
    for (const auto& [id, location] : points) {
        if (auto it = active_.find(id); it != active_.end()) {
            touches.push_back(it->second);
            active_.erase(it);
        }
    }
    if (!touches.empty()) EventDispatcher::getInstance()->dispatchTouchesCancelled(touches);
}

void TouchTracker::cancelAll() {
    // Copied first because cancelled erases from active_, which would invalidate this loop's
    // iterator.
    std::vector<Point> all;
    for (const auto& [id, touch] : active_) all.emplace_back(id, touch.location);
    cancelled(all);
}

}  // namespace engine
