// Touch and key events and their listeners. A one-touch listener claims a touch by returning true
// from onTouchBegan; moved/ended/cancelled then go only to it, and a swallowing claimer hides the
// touch from every later listener. An all-touches listener sees every touch of every phase.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/types.h"

namespace engine {

class Node;

// A touch in the 480 x 800 design space, origin bottom-left.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

// F, H and P are those letter keys; Restart is the desktop's "new game" key (F2 or Ctrl+N); Yes
// and No are Y and N (a dialog's answers), Help is F1.
enum class KeyCode {
    Back,
    Menu,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
    F,
    H,
    P,
    Restart,
    Yes,
    No,
    Help,
    // Tab, and Tab with Shift: the next and the previous control of a menu.
    Tab,
    BackTab,
    Other
};

// The mouse buttons that mean something besides a touch: a click of one of them (pressed and
// released without dragging) is a click event, not a touch.
enum class MouseButton { Right, Middle };

class EventListener {
  public:
    enum class Type { OneTouch, AllTouches, Keyboard, Wheel, Click };
    explicit EventListener(Type type) : type_(type) {}
    virtual ~EventListener() = default;
    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The node whose scene-graph position orders this listener (nullptr for fixed priority).
    Node* getOwner() const { return owner_; }
    int getFixedPriority() const { return fixedPriority_; }

  private:
    // The dispatcher binds, orders and retires its listeners through these.
    friend class EventDispatcher;
    void setOwner(Node* node) { owner_ = node; }
    void setFixedPriority(int p) { fixedPriority_ = p; }
    bool isRemoved() const { return removed_; }
    void markRemoved() { removed_ = true; }

    Type type_;
    bool enabled_ = true;
    bool removed_ = false;
    Node* owner_ = nullptr;
    int fixedPriority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    EventListenerTouchOneByOne() : EventListener(Type::OneTouch) {}
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

  private:
    bool swallow_ = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
  public:
    EventListenerTouchAllAtOnce() : EventListener(Type::AllTouches) {}
    std::function<void(const std::vector<Touch>&)> onTouchesBegan;
    std::function<void(const std::vector<Touch>&)> onTouchesMoved;
    std::function<void(const std::vector<Touch>&)> onTouchesEnded;
    std::function<void(const std::vector<Touch>&)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
  public:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

// The mouse wheel, at the pointer's design location; `notches` > 0 for a turn away from the
// player. onScroll returns true when it used the turn, which then goes to no later listener (the
// desktop turns a wheel nobody used into a pinch).
class EventListenerWheel : public EventListener {
  public:
    EventListenerWheel() : EventListener(Type::Wheel) {}
    std::function<bool(Vec2 at, float notches)> onScroll;
};

// A click of a mouse button other than the one that touches (a right click, also Ctrl with the
// left button, or a middle click), at the pointer's design location. onClick returns true when it
// used the click, which then goes to no later listener.
class EventListenerClick : public EventListener {
  public:
    EventListenerClick() : EventListener(Type::Click) {}
    std::function<bool(MouseButton button, Vec2 at)> onClick;
};

// Dispatch order: fixed priorities below zero ascending, then scene-graph listeners topmost-drawn
// first, then fixed priorities above zero ascending. Listeners of nodes that are not running are
// skipped; adding or removing listeners during dispatch is safe. Listeners with the same
// priority (or on the same node) keep the order they were added in. For touches, every one-touch
// listener sees a touch before the all-touches listeners see what was not swallowed. A listener
// added during a dispatch first hears the next event. A key listener hears every key event unless
// an earlier listener stopped it (stopPropagation).
class EventDispatcher {
  public:
    static EventDispatcher* getInstance();

    // The dispatcher owns the listener. Priority 0 is the scene-graph band, so it and a null
    // listener are refused (nullptr).
    EventListener* addEventListenerWithFixedPriority(std::unique_ptr<EventListener> listener,
                                                     int priority);
    // Owned by the dispatcher, ordered by the node's place in the scene graph, heard only while
    // the node runs, removed when the node is removed or destroyed. Null arguments give nullptr.
    EventListener* addEventListenerWithSceneGraphPriority(std::unique_ptr<EventListener> listener,
                                                          Node* node);
    // Removal takes effect at once (a removed listener hears nothing more, even later in the
    // current dispatch); the object itself is destroyed when the outermost dispatch returns.
    // Unknown or null pointers are ignored.
    void removeEventListener(EventListener* listener);
    // The listeners bound to this node only (not to its children).
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();

    void dispatchTouchesBegan(const std::vector<Touch>& touches);
    void dispatchTouchesMoved(const std::vector<Touch>& touches);
    void dispatchTouchesEnded(const std::vector<Touch>& touches);
    void dispatchTouchesCancelled(const std::vector<Touch>& touches);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // True when a wheel listener used the turn.
    bool dispatchWheel(Vec2 at, float notches);
    // True when a click listener used the click.
    bool dispatchClick(MouseButton button, Vec2 at);
    // Called by a key listener while it hears a key event: no later listener hears that event
    // (the key's stop, as a swallowing claim is a touch's). Outside a key dispatch it does
    // nothing.
    void stopPropagation();

  private:
    EventDispatcher();
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatchTouches(const std::vector<Touch>& touches, Phase phase);
    void dispatchKey(KeyCode key, bool pressed);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
