// ButtonList: the buttons of an SBLayer or SBPopup and the press that is under way: which button
// a touch presses, how the press follows the finger, and when the button's callback runs.
#pragma once

#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/types.h"

class Button;

// The tags SBLayer and SBPopup pass to callback_btn. The back key passes BACK; the others are the
// consent screens' buttons.
enum class TAG_BTN : int {
    DETAIL = 0,
    BACK = 1,
    AGREE = 23,
    CLOSE = 24,
};

class ButtonList {
  public:
    // How overlapping buttons of equal global z-order are ranked: a button's score is its local
    // z-order plus 10000 times its parent's. A popup leaves out a parent at the popup z-order
    // 100, so buttons placed directly in a popup rank by their own z-order.
    enum class ParentRank { Always, ExceptPopupLayer };

    explicit ButtonList(ParentRank rank) : rank_(rank) {}

    // Non-owning: the button must stay in the owning layer's subtree while the layer lives.
    // Null is ignored.
    void add(Button* button);
    const std::vector<Button*>& buttons() const { return buttons_; }

    // Touch phases at a point in screen coordinates. A press that ends on its button runs the
    // button's callback; the screen behind the callback plays the button sound, as every other
    // screen does, so a press clicks once.
    void touchBegan(engine::Vec2 point);
    void touchMoved(engine::Vec2 point);
    void touchEnded(engine::Vec2 point);

    // A one-touch listener that feeds the three phases and claims every touch, hit or not.
    std::unique_ptr<engine::EventListenerTouchOneByOne> makeTouchListener(bool swallow);

    // Clears the current press without running anything.
    void cancel();
    bool isTouchProcessing() const { return processing_; }
    Button* getCurrent() const { return current_; }

  private:
    // True when `candidate` should take the press over from `current`.
    bool outranks(const Button& candidate, const Button& current) const;
    long score(const Button& button) const;

    ParentRank rank_;
    std::vector<Button*> buttons_;
    Button* current_ = nullptr;
    bool processing_ = false;
};
