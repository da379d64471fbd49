// ActionManager: the actions running on nodes, stepped once per frame. Actions of nodes that are
// not running wait; stopping an action from inside a step is safe.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    static ActionManager* getInstance();

    // Starts the action on the node and takes ownership. Returns nullptr for null arguments.
    Action* addAction(std::unique_ptr<Action> action, Node* target);
    // Matches by address and never dereferences, so a pointer to a finished action is harmless.
    void removeAction(const Action* action, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // Steps every action of a running node; finished actions are stopped and dropped. Actions
    // added during the tick take their first step on the next one.
    void tick(float dt);
    // The soonest secondsUntilNextChange of the actions of running nodes; +infinity when none
    // runs.
    double secondsUntilNextWork() const;
    void clear();

  private:
    ActionManager() = default;
    struct Entry;
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    int tickDepth_ = 0;
};

}  // namespace engine
