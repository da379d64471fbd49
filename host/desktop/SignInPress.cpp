// SignInPress: the watch on the game's presses, the kept press and its second making.
#include "host/desktop/SignInPress.h"

#include <limits>
#include <optional>
#include <utility>

#include "engine/director.h"
#include "engine/event.h"
#include "host/desktop/screens/HostScreen.h"

namespace {

// After the host screens' listeners, which take every touch while a screen is open, and before
// every listener of the game.
constexpr int kWatchPriority = std::numeric_limits<int>::min() + 2;
// No input device numbers its touches this high.
constexpr int kReplayTouchId = std::numeric_limits<int>::max() - 1;

}  // namespace

struct SignInPress::State {
    struct Press {
        engine::Vec2 from;
        engine::Vec2 to;
        const engine::Scene* scene = nullptr;
        double releasedAt = 0;
    };

    engine::EventListener* watch = nullptr;
    int touchId = 0;
    bool down = false;
    // The latest press that was released.
    std::optional<Press> released;
    // The press that asked for the sign-in in progress.
    std::optional<Press> kept;
    bool replaying = false;

    static double now() { return engine::Director::getInstance()->getTotalTime(); }

    void replay() {
        const std::optional<Press> press = std::exchange(kept, std::nullopt);
        if (!press) return;
        if (engine::Director::getInstance()->getRunningScene() != press->scene) return;
        if (HostScreen::current() != nullptr) return;
        engine::Touch touch;
        touch.id = kReplayTouchId;
        touch.location = touch.previousLocation = touch.startLocation = press->from;
        engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
        replaying = true;
        dispatcher->dispatchTouchesBegan({touch});
        touch.location = press->to;
        dispatcher->dispatchTouchesEnded({touch});
        replaying = false;
    }
};

SignInPress::SignInPress() : state_(std::make_shared<State>()) {
    auto watch = std::make_unique<engine::EventListenerTouchOneByOne>();
    State* state = state_.get();
    watch->onTouchBegan = [state](const engine::Touch& touch) {
        if (touch.id == kReplayTouchId) return false;
        state->touchId = touch.id;
        state->down = true;
        return true;
    };
    watch->onTouchEnded = [state](const engine::Touch& touch) {
        if (!state->down || touch.id != state->touchId) return;
        state->down = false;
        state->released =
            State::Press{touch.startLocation, touch.location,
                         engine::Director::getInstance()->getRunningScene(), State::now()};
    };
    watch->onTouchCancelled = [state](const engine::Touch& touch) {
        if (touch.id == state->touchId) state->down = false;
    };
    state_->watch = engine::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(
        std::move(watch), kWatchPriority);
}

SignInPress::~SignInPress() {
    if (state_) engine::EventDispatcher::getInstance()->removeEventListener(state_->watch);
}

SignInPress::SignInPress(SignInPress&&) noexcept = default;
SignInPress& SignInPress::operator=(SignInPress&& other) noexcept {
    if (this != &other) {
        if (state_) engine::EventDispatcher::getInstance()->removeEventListener(state_->watch);
        state_ = std::move(other.state_);
    }
    return *this;
}

void SignInPress::signInAsked() {
    // Only a release in this very frame is the press that sent the request.
    const std::optional<State::Press>& released = state_->released;
    state_->kept = released && released->releasedAt == State::now() ? released : std::nullopt;
}

void SignInPress::signedIn() {
    if (!state_->kept) return;
    // Not now: the game is still in the call that asked, and the press must see the session
    // signed in.
    std::weak_ptr<State> state = state_;
    engine::Director::getInstance()->runOnMainThread([state] {
        if (const std::shared_ptr<State> alive = state.lock()) alive->replay();
    });
}

void SignInPress::forget() {
    state_->kept.reset();
}

bool SignInPress::isReplaying() const {
    return state_->replaying;
}
