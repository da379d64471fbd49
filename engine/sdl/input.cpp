// Input: window positions become design-space touches through the director's frame mapping.
#include "engine/sdl/input.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace engine {

namespace {

Vec2 toDesign(float x, float y) {
    return Director::getInstance()->convertFrameToDesign({x, y});
}

}  // namespace

// The negated comparisons refuse NaN as well as zero and negative sizes, and the former size then
// stays. window_ and the director's frame are set together because finger positions are scaled by
// the one and then mapped through the other.
void InputMapper::setWindowSize(Size windowPoints) {
    if (!(windowPoints.width > 0) || !(windowPoints.height > 0)) return;
    window_ = windowPoints;
    Director::getInstance()->setFrameSize(windowPoints);
}

// Once the press state is cleared, a button-up that arrives later finds nothing to end or click.
void InputMapper::cancelAll() {
    mouseDown_ = false;
    pinchDrag_ = false;
    clickButton_.reset();
    fingers_.clear();
    tracker_.cancelAll();
}

// Two points level with pinchCenter_, half the distance to each side: 100 gives 50 left and 50
// right. The floor of 2 keeps them at least 2 apart, so dragging far down cannot make them meet or
// change sides.
std::vector<TouchTracker::Point> InputMapper::pinchPoints(float distance) const {
    const float half = std::max(distance, 2.f) / 2;
    return {{TouchTracker::kPinchIdA, pinchCenter_ - Vec2{half, 0}},
            {TouchTracker::kPinchIdB, pinchCenter_ + Vec2{half, 0}}};
}

// Keeps the meaning of the press and the physical button apart: Ctrl with the left button counts
// as Right, but its release is reported as the left button.
void InputMapper::pressClick(MouseButton button, Uint8 sdlButton) {
    clickButton_ = button;
    clickSdlButton_ = sdlButton;
    pressAt_ = pointer_;
}

// Needs clickButton_ to be set. It is copied and cleared first, so no press is pending when the
// click handlers run. A press that has moved further than kClickSlop without becoming a pinch, as
// with the middle button, ends without a click.
void InputMapper::releaseClick() {
    const MouseButton button = *clickButton_;
    clickButton_.reset();
    if (pinchDrag_) {
        pinchDrag_ = false;
        // Cancelled, not lifted: the pinch stand-in never opens or flags the cell under it.
        tracker_.cancelled(pinchPoints(kPinchStartDistance + (pointer_.y - pinchCenter_.y)));
        return;
    }
    if (pointer_.distance(pressAt_) <= kClickSlop) {
        EventDispatcher::getInstance()->dispatchClick(button, pointer_);
    }
}

void InputMapper::pinchTo(float distance) {
    tracker_.moved(pinchPoints(distance));
}

// Returns the id the finger already has, or gives it the smallest free one from 1 up; 0 belongs to
// the mouse. When fingers 1 and 2 are down and 1 lifts, the next new finger becomes 1 again.
int InputMapper::fingerId(SDL_FingerID finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    fingers_.emplace(finger, id);
    return id;
}

// True means the event is finished with, also when it was deliberately ignored; false leaves it to
// the caller, which looks for quit and window events.
bool InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // SDL can also report a touch as mouse events; those are dropped here because the
            // finger events carry the same touch. A second button is ignored while one is held, so
            // there is a single press to track.
            if (e.button.which == SDL_TOUCH_MOUSEID || mouseDown_ || clickButton_) return true;
            pointer_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            if (e.button.button == SDL_BUTTON_RIGHT ||
                (e.button.button == SDL_BUTTON_LEFT && ctrl)) {
                // A click or, once it moves, the pinch stand-in.
                pressClick(MouseButton::Right, e.button.button);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                pressClick(MouseButton::Middle, e.button.button);
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                tracker_.began({{0, pointer_}});
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointer_ = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (mouseDown_) tracker_.moved({{0, pointer_}});
            // The pinch is centred where the button went down, not where the pointer is now. It
            // must begin before the pinchTo below, which moves it in this same event, so the
            // distance already covered counts at once.
            if (clickButton_ == MouseButton::Right && !pinchDrag_ &&
                pointer_.distance(pressAt_) > kClickSlop) {
                pinchDrag_ = true;
                pinchCenter_ = pressAt_;
                tracker_.began(pinchPoints(kPinchStartDistance));
            }
            // Dragging up spreads the synthetic fingers (zoom in), dragging down closes them.
            if (pinchDrag_) pinchTo(kPinchStartDistance + (pointer_.y - pinchCenter_.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            pointer_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // Only the button that started the press ends it; releasing another one changes
            // nothing but pointer_.
            if (mouseDown_ && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                tracker_.ended({{0, pointer_}});
            } else if (clickButton_ && e.button.button == clickSdlButton_) {
                releaseClick();
            }
            return true;
        case SDL_MOUSEWHEEL: {
            // A wheel pinch would use the same two finger ids as a running pinch drag, and would
            // mix with a mouse touch.
            if (mouseDown_ || pinchDrag_ || e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float notches = e.wheel.preciseY;
            // SDL reports flipped scrolling with the opposite sign, so it is turned back here.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) return true;
            // A screen that scrolls takes the wheel; elsewhere it zooms like a pinch.
            if (EventDispatcher::getInstance()->dispatchWheel(pointer_, notches)) return true;
            // One short pinch per wheel event, in steps no larger than one notch.
            pinchCenter_ = pointer_;
            float distance = kPinchStartDistance;
            tracker_.began(pinchPoints(distance));
            // For 2.5 notches this makes 3 steps of 2.5 / 3 notches each, so the whole change is
            // still 2.5 times kWheelStep. Negative notches bring the points closer in the same
            // way.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(notches))));
            for (int i = 0; i < steps; ++i) {
                distance += notches * kWheelStep / steps;
                pinchTo(distance);
            }
            // Cancelled, not lifted: a pinch stand-in never taps the cell under it.
            tracker_.cancelled(pinchPoints(distance));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // points before the mapping.
            const Vec2 at = toDesign(e.tfinger.x * window_.width, e.tfinger.y * window_.height);
            const int id = fingerId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) tracker_.began({{id, at}});
            if (e.type == SDL_FINGERMOTION) tracker_.moved({{id, at}});
            if (e.type == SDL_FINGERUP) {
                tracker_.ended({{id, at}});
                // Erased only after the touch has ended under its id; from here on the id is free
                // for another finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
            // Repeats of a held key are dropped, so one press is dispatched once however long it
            // lasts.
            if (e.key.repeat == 0) {
                EventDispatcher::getInstance()->dispatchKeyPressed(
                    keyCodeFor(e.key.keysym.sym, e.key.keysym.mod));
            }
            return true;
        case SDL_KEYUP:
            EventDispatcher::getInstance()->dispatchKeyReleased(
                keyCodeFor(e.key.keysym.sym, e.key.keysym.mod));
            return true;
        default:
            return false;
    }
}

KeyCode keyCodeFor(SDL_Keycode key, Uint16 modifiers) {
    // Tested before the switch, where the same key without Ctrl means No.
    if (key == SDLK_n && (modifiers & KMOD_CTRL) != 0) return KeyCode::Restart;
    switch (key) {
        case SDLK_F2:
            return KeyCode::Restart;
        case SDLK_f:
            return KeyCode::F;
        case SDLK_h:
            return KeyCode::H;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_y:
            return KeyCode::Yes;
        case SDLK_n:
            return KeyCode::No;
        case SDLK_F1:
            return KeyCode::Help;
        case SDLK_TAB:
            return (modifiers & KMOD_SHIFT) != 0 ? KeyCode::BackTab : KeyCode::Tab;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        // Android's back button arrives as this key and so acts like Escape.
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            // Keys without a meaning here are still dispatched, as Other.
            return KeyCode::Other;
    }
}

}  // namespace engine
