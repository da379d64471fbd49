// ButtonList: press selection by global z-order and score, and the press that follows the finger.
#include "game/shell/ButtonList.h"

#include "game/shell/Button.h"

namespace {
constexpr int kPopupZOrder = 100;
constexpr long kParentWeight = 10000;
}  // namespace

// The list stores the plain pointer, so a button has to stay alive for as long as touches can
// reach the list.
void ButtonList::add(Button* button) {
    if (button) buttons_.push_back(button);
}

// The parent's z-order outweighs the button's own: z 5 in a parent at z 2 scores 20005. Under
// ExceptPopupLayer a parent at z 100 adds nothing, and the same button scores 5.
long ButtonList::score(const Button& button) const {
    long value = button.getLocalZOrder();
    const engine::Node* parent = button.getParent();
    if (!parent) return value;
    if (rank_ == ParentRank::ExceptPopupLayer && parent->getLocalZOrder() == kPopupZOrder) {
        return value;
    }
    return value + kParentWeight * parent->getLocalZOrder();
}

bool ButtonList::outranks(const Button& candidate, const Button& current) const {
    const int currentGlobal = static_cast<int>(current.getGlobalZOrder());
    const int candidateGlobal = static_cast<int>(candidate.getGlobalZOrder());
    // Global z-order decides first, compared as whole numbers, so 1.2 and 1.8 count as equal and
    // go on to the score.
    if (currentGlobal != candidateGlobal) return currentGlobal < candidateGlobal;
    // The strict comparison leaves a tie with the current button, so among equals the one added
    // first wins.
    return score(current) < score(candidate);
}

void ButtonList::touchBegan(engine::Vec2 point) {
    // A press left over from a cancelled touch ends here, so it cannot light up again or run
    // under a touch that never hit it.
    cancel();
    for (Button* button : buttons_) {
        if (!button->isVisible() || !button->getRect().containsPoint(point)) continue;
        if (!current_) {
            current_ = button;
        } else if (button != current_ && outranks(*button, *current_)) {
            current_->setClick(false);
            current_ = button;
        }
    }
    processing_ = current_ != nullptr;
    if (current_) current_->setClick(true);
}

void ButtonList::touchMoved(engine::Vec2 point) {
    // Sliding off the button only releases its look; current_ stays, so sliding back lights it up
    // again.
    if (current_) current_->setClick(current_->getRect().containsPoint(point));
}

void ButtonList::touchEnded(engine::Vec2 point) {
    if (!current_) return;
    Button* pressed = current_;
    // The press is forgotten before the callback runs, so a callback that calls cancel() or starts
    // another touch finds no old press. The callback comes last because nothing here needs the
    // button or the list after it.
    current_ = nullptr;
    pressed->setClick(false);
    if (pressed->getRect().containsPoint(point)) pressed->callback();
}

std::unique_ptr<engine::EventListenerTouchOneByOne> ButtonList::makeTouchListener(bool swallow) {
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [this](const engine::Touch& t) {
        touchBegan(t.getLocation());
        // Claims the touch even when no button was hit, so the move and end events still arrive;
        // touchMoved() and touchEnded() then do nothing. The handlers capture the list, which must
        // outlive the listener.
        return true;
    };
    listener->onTouchMoved = [this](const engine::Touch& t) { touchMoved(t.getLocation()); };
    listener->onTouchEnded = [this](const engine::Touch& t) { touchEnded(t.getLocation()); };
    return listener;
}

void ButtonList::cancel() {
    if (current_) current_->setClick(false);
    current_ = nullptr;
    processing_ = false;
}
