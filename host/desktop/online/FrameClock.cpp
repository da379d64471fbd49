// FrameClock: one timed call on the director at a time, each scheduling the next for when the
// tick says its next work is due.
#include "host/desktop/online/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/director.h"

namespace online {

FrameClock::~FrameClock() {
    stop();
}

void FrameClock::start(Tick tick) {
    stop();
    alive_ = std::make_shared<Chain>(Chain{std::move(tick), 0});
    schedule(alive_, 0);
}

void FrameClock::stop() {
    // A call already scheduled holds only a weak reference and ends the chain when it runs.
    alive_.reset();
}

void FrameClock::poke() {
    if (alive_) schedule(alive_, 0);
}

void FrameClock::schedule(const std::shared_ptr<Chain>& chain, double seconds) {
    const uint64_t generation = ++chain->generation;
    std::weak_ptr<Chain> weak = chain;
    engine::Director::getInstance()->scheduleOnce(
        [weak, generation] {
            std::shared_ptr<Chain> live = weak.lock();
            if (!live || live->generation != generation) return;
            engine::Director* director = engine::Director::getInstance();
            const double next = live->tick(director->getTotalTime());
            // The tick may have stopped the clock, or poked it.
            if (live->generation != generation || weak.use_count() <= 1) return;
            if (std::isfinite(next)) schedule(live, std::max(0.0, next - director->getTotalTime()));
        },
        static_cast<float>(seconds));
}

}  // namespace online
