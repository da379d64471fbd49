// TouchTracker: keeps each touch's start and previous location and hands every phase to the
// event dispatcher. Platform input and the headless driver feed it design-space points.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/event.h"

namespace engine {

class TouchTracker {
  public:
    using Point = std::pair<int, Vec2>;  // touch id, design location
    // Touch ids of the two fingers of a pinch made up from a mouse or a test.
    static constexpr int kPinchIdA = 1000;
    static constexpr int kPinchIdB = 1001;

    void began(const std::vector<Point>& points);
    void moved(const std::vector<Point>& points);
    void ended(const std::vector<Point>& points);
    void cancelled(const std::vector<Point>& points);
    // Cancels every touch still down (the window lost focus, or the app is shutting down).
    void cancelAll();
    bool isDown(int id) const { return active_.count(id) != 0; }

  private:
    std::vector<Touch> update(const std::vector<Point>& points, bool starting);
    std::map<int, Touch> active_;
};

}  // namespace engine
