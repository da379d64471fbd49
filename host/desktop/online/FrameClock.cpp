// FrameClock: a task on the main-thread queue that posts itself again for the next frame.
#include "host/desktop/online/FrameClock.h"

#include <utility>

#include "engine/director.h"

namespace online {

FrameClock::~FrameClock() {
    stop();
}

void FrameClock::start(Tick tick) {
    stop();
    alive_ = std::make_shared<Tick>(std::move(tick));
    post(alive_);
}

void FrameClock::stop() {
    // A task already queued holds only a weak reference and ends the chain when it runs.
    alive_.reset();
}

void FrameClock::post(std::shared_ptr<Tick> tick) {
    std::weak_ptr<Tick> weak = tick;
    engine::Director::getInstance()->runOnMainThread([weak] {
        std::shared_ptr<Tick> live = weak.lock();
        if (!live) return;
        (*live)(engine::Director::getInstance()->getTotalTime());
        // The tick may have stopped the clock.
        live.reset();
        if (std::shared_ptr<Tick> still = weak.lock()) post(std::move(still));
    });
}

}  // namespace online
