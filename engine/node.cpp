// Node: the tree (ownership, drawing order, tags and names), the lifecycle, and the node's links
// to the scheduler, the action manager and the event dispatcher.
#include "engine/node.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() : arrival_(nextArrival()) {}

Node::~Node() {
    // Children first, while this node is still a complete Node.
    owned_.clear();
    ordered_.clear();
    Scheduler::getInstance()->unscheduleAll(this);
    ActionManager::getInstance()->removeAllActionsFromTarget(this);
    EventDispatcher::getInstance()->removeEventListenersForNode(this);
}

// --- tree -----------------------------------------------------------------------------------

void Node::addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag) {
    if (!child || child->parent_) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->localZOrder_ = localZOrder;
    raw->arrival_ = nextArrival();
    if (tag != -1) raw->tag_ = tag;
    raw->markTransformDirty();
    owned_.push_back(std::move(child));
    ordered_.push_back(raw);
    orderDirty_ = true;
    markDirty();
    if (running_) raw->setRunningRecursive(true);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // Removing a node from inside its own entry or exit (or a descendant's) waits until that
    // walk is over, so the walk never runs on a half-detached subtree.
    if (child->transitioning_) {
        child->removeWhenSettled_ = true;
        return;
    }
    markDirty();
    // onExit runs while the child is still attached, as it may look at its parent.
    if (child->running_) child->setRunningRecursive(false);
    child->cleanupRecursive();
    // onExit may have rearranged the children; look the child up afterwards.
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [child](const auto& p) { return p.get() == child; });
    if (it == owned_.end() || child->parent_ != this) return;
    std::unique_ptr<Node> detached = std::move(*it);
    owned_.erase(it);
    std::erase(ordered_, child);
    detached->parent_ = nullptr;
    detached->markTransformDirty();
    Director::getInstance()->releaseNode(std::move(detached));
}

void Node::removeChildByTag(int tag) {
    removeChild(getChildByTag(tag));
}

void Node::removeAllChildren() {
    std::vector<Node*> children(ordered_.begin(), ordered_.end());
    for (Node* child : children) removeChild(child);
}

Node* Node::getChildByTag(int tag) const {
    if (tag == -1) return nullptr;
    for (const auto& child : owned_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto& child : owned_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return ordered_;
}

void Node::sortChildrenIfNeeded() const {
    if (!orderDirty_) return;
    std::sort(ordered_.begin(), ordered_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
    orderDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->orderDirty_ = true;
    markDirty();
}

// --- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {}

void Node::onExit() {}

void Node::onDesignSize(Size) {}

void Node::setRunningRecursive(bool running) {
    if (running_ == running || transitioning_) return;
    transitioning_ = true;
    if (running) {
        running_ = true;
        markDirty();
        onDesignSize(Director::getInstance()->getWinSize());
        onEnter();
    } else {
        onExit();
    }
    // Removed children stay alive until the end of the frame, so the snapshot stays valid; a
    // child that already switched (added during onEnter) is skipped by the check above.
    const std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        if (child->parent_ == this) child->setRunningRecursive(running);
    }
    if (!running) running_ = false;
    transitioning_ = false;
    if (removeWhenSettled_) {
        removeWhenSettled_ = false;
        removeFromParent();
    }
}

void Node::cleanupRecursive() {
    Scheduler::getInstance()->unscheduleAll(this);
    ActionManager::getInstance()->removeAllActionsFromTarget(this);
    EventDispatcher::getInstance()->removeEventListenersForNode(this);
    for (const auto& child : owned_) child->cleanupRecursive();
}

void Node::markDirty() {
    if (running_) Director::getInstance()->requestRedraw();
}

// --- scheduler ------------------------------------------------------------------------------

void Node::update(float) {}

void Node::scheduleUpdate(FramePace pace) {
    Scheduler::getInstance()->scheduleUpdate(this, pace);
}

void Node::unscheduleUpdate() {
    Scheduler::getInstance()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, std::string key,
                    FramePace pace) {
    Scheduler::getInstance()->schedule(this, std::move(callback), interval, std::move(key), false,
                                       pace);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, std::string key) {
    Scheduler::getInstance()->schedule(this, std::move(callback), delay, std::move(key), true);
}

void Node::unschedule(const std::string& key) {
    Scheduler::getInstance()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Scheduler::getInstance()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Scheduler::getInstance()->unscheduleAll(this);
}

void Node::requestFrameIn(float seconds) {
    Scheduler::getInstance()->requestFrame(this, seconds);
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    Action* raw = ActionManager::getInstance()->addAction(std::move(action), this);
    if (raw && running_) Director::getInstance()->requestRedraw();
    return raw;
}

void Node::stopAllActions() {
    ActionManager::getInstance()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Matched by address only: the pointer may name an action that already finished.
    ActionManager::getInstance()->removeAction(action, this);
}

void Node::stopActionByTag(int tag) {
    ActionManager::getInstance()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::getInstance()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::getInstance()->getNumberOfRunningActionsInTarget(this);
}

// --- events ---------------------------------------------------------------------------------

EventListener* Node::addEventListener(std::unique_ptr<EventListener> listener) {
    return EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(
        std::move(listener), this);
}

void Node::removeEventListener(EventListener* listener) {
    if (listener && listener->getOwner() == this) {
        EventDispatcher::getInstance()->removeEventListener(listener);
    }
}

}  // namespace engine
