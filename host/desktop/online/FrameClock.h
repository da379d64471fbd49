// FrameClock: calls a function on the game's frame clock whenever it has work due, so the online
// services act on the same clock as the game (and tests step both together), and the loop sleeps
// between their moves instead of waking every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace online {

class FrameClock {
  public:
    // Called with the director's total time; returns the time it next has work (called no later
    // than that, and again after each poke).
    using Tick = std::function<double(double now)>;

    FrameClock() = default;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    ~FrameClock();

    // Calls `tick` in the next frame, then whenever it asked to be called.
    void start(Tick tick);
    void stop();
    bool running() const { return alive_ != nullptr; }
    // Something changed outside the tick (a message it must answer): it runs in the next frame.
    void poke();

  private:
    struct Chain {
        Tick tick;
        // Only the latest scheduled call goes on; a poke makes the one waiting stale.
        uint64_t generation = 0;
    };
    static void schedule(const std::shared_ptr<Chain>& chain, double seconds);
    std::shared_ptr<Chain> alive_;
};

}  // namespace online
