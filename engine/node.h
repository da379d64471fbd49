// Node: the scene-graph element every drawable, layer and scene derives from.
// A parent owns its children; removal defers destruction to the end of the frame, so a node
// may remove itself or its parent from inside its own callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scheduler.h"
#include "engine/types.h"

namespace engine {

class Action;
class EventListener;
class Renderer;

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree -------------------------------------------------------------------------------
    // Takes ownership; returns the raw pointer for the caller's convenience (owned by this).
    template <class T>
    T* addChild(std::unique_ptr<T> child, int localZOrder = 0, int tag = -1) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), localZOrder, tag);
        return raw;
    }
    void addChildNode(std::unique_ptr<Node> child, int localZOrder, int tag);
    // Detaches this node; it is destroyed at the end of the current frame step, or of the next
    // one when no frame is running (Director::purge also flushes). Runs onExit if it was running,
    // then stops the actions, callbacks and listeners of the whole removed subtree. Until then
    // pointers to it stay valid, so a node may remove itself or its parent from its own callback.
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Children in drawing order: (local z-order, order of arrival); those with a negative z-order
    // are drawn before (under) this node. Adding or removing children changes the list, so copy
    // it before doing either while walking it.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return owned_.size(); }
    Node* getParent() const { return parent_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- transform and look -------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    void setVisible(bool v);
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Opacity after cascading from the ancestors that cascade.
    uint8_t getDisplayedOpacity() const;
    void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    // Kept for renderers that sort by it; the default walk draws in local drawing order.
    void setGlobalZOrder(float z) {
        globalZOrder_ = z;
        markDirty();
    }
    float getGlobalZOrder() const { return globalZOrder_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Content rectangle through the node-to-parent transform.
    Rect getBoundingBox() const;

    // --- lifecycle ------------------------------------------------------------------------------
    // Hooks run when the node joins (parent before children) or leaves (parent before children)
    // the running scene. isRunning() is already true in onEnter and still true in onExit. The
    // engine walks the subtree itself, so overrides need not call the base.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // The design size the running scene is shown at (Director::getWinSize), told to a node as it
    // joins the running scene (right before its onEnter) and to every node of the running scene
    // (parent before children) whenever it changes (a window resized under a scene that widens
    // with it). Nodes laid out to the screen's width answer it; the default does nothing.
    virtual void onDesignSize(Size design);

    // --- scheduler ------------------------------------------------------------------------------
    virtual void update(float dt);
    void scheduleUpdate(FramePace pace = FramePace::kEveryFrame);
    void unscheduleUpdate();
    // interval 0 = every frame (at `pace`). A callback with the same key replaces the earlier one.
    void schedule(std::function<void(float)> callback, float interval, std::string key,
                  FramePace pace = FramePace::kEveryFrame);
    void scheduleOnce(std::function<void(float)> callback, float delay, std::string key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Asks the loop to step a frame within `seconds` (see Scheduler::requestFrame).
    void requestFrameIn(float seconds);

    // --- actions --------------------------------------------------------------------------------
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- events ---------------------------------------------------------------------------------
    // Registers a listener with scene-graph priority bound to this node (dispatched only while
    // the node runs; removed with the node).
    EventListener* addEventListener(std::unique_ptr<EventListener> listener);
    void removeEventListener(EventListener* listener);

    // --- drawing --------------------------------------------------------------------------------
    // Custom steps run right before this node (and its children) draw, and right after.
    using DrawStep = std::function<void(Renderer&)>;
    void setDrawSteps(DrawStep before, DrawStep after);
    // Draws this node's own content; `world` is its node-to-world transform and `opacity` its
    // displayed opacity. Containers draw nothing themselves.
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity);
    // Walks this subtree in drawing order and calls draw() on every visible node.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld,
                       uint8_t parentOpacity);

    // Records that something visible changed, so the next frame is presented.
    void markDirty();

  protected:
    // Kept for subclasses that need to know their drawing-order index or the raw ownership list.
    std::vector<std::unique_ptr<Node>>& ownedChildren() { return owned_; }

  private:
    // The director enters and leaves scenes with the two hooks below.
    friend class Director;

    // Runs onEnter (or onExit) over this subtree, parents before children, and sets the running
    // flag that listeners and the scheduler look at.
    void setRunningRecursive(bool running);
    // Stops the actions, callbacks and listeners of this node and of its whole subtree.
    void cleanupRecursive();
    void sortChildrenIfNeeded() const;
    void markTransformDirty();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> owned_;
    mutable std::vector<Node*> ordered_;
    mutable bool orderDirty_ = false;
    uint64_t arrival_ = 0;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    float globalZOrder_ = 0.f;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_ = Color3B::kWhite;
    bool running_ = false;
    bool transitioning_ = false;      // inside setRunningRecursive
    bool removeWhenSettled_ = false;  // removal asked for during the transition

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    DrawStep beforeDraw_;
    DrawStep afterDraw_;
};

}  // namespace engine
