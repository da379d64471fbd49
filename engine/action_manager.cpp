// ActionManager: a flat list of (node, action); removal marks an entry dead and the list is
// compacted when no tick walks it, so an action can stop itself from its own callback.
#include "engine/action_manager.h"

#include <algorithm>
#include <limits>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

// Keeps the running actions in one list shared by all nodes and steps them in the order they were
// added. Adding an action lists it and starts it; each tick then steps it while its node is
// running, until it is done or removed. Both endings mark the entry dead and stop the action, and
// compact later frees it. Targets are plain pointers, so a node's actions must be removed before
// the node is destroyed.
struct ActionManager::Entry {
    Node* target = nullptr;
    std::unique_ptr<Action> action;
    bool dead = false;
};

ActionManager* ActionManager::getInstance() {
    static ActionManager* instance = new ActionManager();
    return instance;
}

Action* ActionManager::addAction(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    // Taken before the move below empties action.
    Action* raw = action.get();
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->action = std::move(action);
    entries_.push_back(std::move(entry));
    raw->startWithTarget(target);
    return raw;
}

void ActionManager::removeAction(const Action* action, const Node* target) {
    if (!action) return;
    for (auto& e : entries_) {
        if (!e->dead && e->action.get() == action && e->target == target) {
            // Marked before stop(), so that a removal made from inside stop() skips this entry and
            // does not stop it twice.
            e->dead = true;
            e->action->stop();
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& e : entries_) {
        if (!e->dead && e->target == target) {
            e->dead = true;
            e->action->stop();
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (tag == Action::kInvalidTag) return;
    for (auto& e : entries_) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) {
            e->dead = true;
            e->action->stop();
            // Only the first live match goes: of two actions tagged 7 on a node, the one added
            // earlier is removed and the other runs on.
            break;
        }
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    for (const auto& e : entries_) {
        if (!e->dead && e->target == target && e->action->getTag() == tag) return e->action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [target](const auto& e) { return !e->dead && e->target == target; }));
}

void ActionManager::tick(float dt) {
    ++tickDepth_;
    // Fixed before the loop, so entries appended by a step are left for the next tick. Indexing is
    // needed because such an append may reallocate the vector and invalidate iterators.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || !e->target->isRunning()) continue;
        e->action->step(dt);
        // The step may have removed its own action, which has then been stopped already. The entry
        // can still be read because compact frees nothing during a tick.
        if (!e->dead && e->action->isDone()) {
            e->dead = true;
            e->action->stop();
        }
    }
    --tickDepth_;
    compact();
}

double ActionManager::secondsUntilNextWork() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e->dead || !e->target->isRunning()) continue;
        next = std::min(next, e->action->secondsUntilNextChange());
    }
    return next;
}

void ActionManager::clear() {
    for (auto& e : entries_) {
        if (!e->dead) e->action->stop();
        e->dead = true;
    }
    compact();
}

void ActionManager::compact() {
    // A depth and not a flag: when a tick is run from inside another, the inner one ends at depth
    // 1 and leaves the freeing to the outer one.
    if (tickDepth_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

}  // namespace engine
