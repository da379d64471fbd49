// FrameClock: calls a function once per frame of the game's loop with the frame clock's time,
// so the online services act on the same clock as the game (and tests step both together).
#pragma once

#include <functional>
#include <memory>

namespace online {

class FrameClock {
  public:
    using Tick = std::function<void(double now)>;

    FrameClock() = default;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    ~FrameClock();

    // From the next frame on, every frame calls `tick` with the director's total time.
    void start(Tick tick);
    void stop();
    bool running() const { return alive_ != nullptr; }

  private:
    static void post(std::shared_ptr<Tick> tick);
    std::shared_ptr<Tick> alive_;
};

}  // namespace online
