// EventDispatcher: listener registry, dispatch ordering by priority band and scene-graph position,
// touch claiming and swallowing, and removal that is safe during dispatch.
#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

// Keeps listeners in a registry and hands each touch, key, wheel turn or click to them in order. A
// dispatch raises dispatchDepth, takes a snapshot of raw listener pointers from ordered(), and
// asks canHear() again before calling each one, because an earlier handler may have removed or
// disabled it. Removal during a dispatch just sets a flag, so the snapshot's pointers stay valid
// until the outermost dispatch lowers the depth to zero and compact() destroys the flagged
// listeners. Claims recorded in touch-began decide who hears the later phases of that touch id.
struct EventDispatcher::Impl {
    struct Record {
        std::unique_ptr<EventListener> listener;
        uint64_t arrival = 0;
    };
    std::vector<Record> records;
    // Touch ids each one-touch listener claimed in touch-began.
    std::unordered_map<const EventListener*, std::vector<int>> claims;
    uint64_t nextArrival = 0;
    int dispatchDepth = 0;
    // Set by stopPropagation during a key dispatch; -1 outside one.
    int keyStopped = -1;

    // The returned pointer stays good when the vector grows or compacts, since the listener itself
    // lives on the heap and just its unique_ptr moves.
    EventListener* add(std::unique_ptr<EventListener> listener) {
        EventListener* raw = listener.get();
        records.push_back(Record{std::move(listener), ++nextArrival});
        return raw;
    }

    // The listener must be a live entry of records. Its claims go first, because compact() may
    // destroy it and leave a dangling key in the map.
    void remove(EventListener* listener) {
        listener->markRemoved();
        claims.erase(listener);
        compact();
    }

    void compact() {
        // While any dispatch is running, snapshots on the stack still point at flagged listeners,
        // so nothing is freed here; the outermost dispatch calls again at depth zero.
        if (dispatchDepth > 0) return;
        std::erase_if(records, [](const Record& r) { return r.listener->isRemoved(); });
    }

    static bool canHear(const EventListener* l) {
        // The removed flag is tested before the owner is touched: a removed listener may still
        // wait in records after its node has been destroyed, and reading that node would be a use
        // after free.
        if (l->isRemoved() || !l->isEnabled()) return false;
        return !l->getOwner() || l->getOwner()->isRunning();
    }

    // Positions in drawing order of every node of the running scene that owns a listener.
    std::unordered_map<const Node*, size_t> drawingOrder() const {
        std::unordered_map<const Node*, size_t> order;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return order;
        std::unordered_map<const Node*, size_t> owners;
        for (const Record& r : records) {
            if (r.listener->getOwner()) owners.emplace(r.listener->getOwner(), 0);
        }
        // Without owners the walk over the whole scene could not add an entry, so it is skipped.
        if (owners.empty()) return order;
        size_t counter = 0;
        // Same walk as Node::visit: negative z-order children, the node, the others.
        auto walk = [&](auto& self, const Node* node) -> void {
            const std::vector<Node*>& children = node->getChildren();
            size_t i = 0;
            // Relies on the children being sorted by z-order, as the loop ends at the first one
            // that is not negative. For a node N with children A (z -1) and B (z 0), the positions
            // are A 0, N 1, B 2.
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
                self(self, children[i]);
            }
            if (owners.count(node)) order[node] = counter;
            // Nodes without a listener are counted too, which leaves gaps in the positions but
            // keeps their order.
            ++counter;
            for (; i < children.size(); ++i) self(self, children[i]);
        };
        walk(walk, scene);
        return order;
    }

    // Listeners of one type in dispatch order.
    std::vector<EventListener*> ordered(EventListener::Type type) const {
        struct Item {
            int band;  // 0 negative fixed, 1 scene graph, 2 positive fixed
            // Smaller goes first within a band: the priority itself for fixed listeners, the
            // negated drawing position for scene-graph ones.
            int64_t key;
            uint64_t arrival;
            EventListener* listener;
        };
        std::vector<Item> items;
        std::unordered_map<const Node*, size_t> order;
        // The scene is walked at most once per call, and not at all when no listener of this type
        // that can hear has an owner.
        bool orderBuilt = false;
        for (const Record& r : records) {
            EventListener* l = r.listener.get();
            if (l->getType() != type || !canHear(l)) continue;
            if (!l->getOwner()) {
                const int p = l->getFixedPriority();
                items.push_back({p < 0 ? 0 : 2, p, r.arrival, l});
                continue;
            }
            if (!orderBuilt) {
                order = drawingOrder();
                orderBuilt = true;
            }
            auto it = order.find(l->getOwner());
            // A running owner that the walk did not reach, for instance one outside the running
            // scene's tree, has no position, so its listener is left out.
            if (it == order.end()) continue;
            // Topmost drawn first: later in drawing order sorts earlier.
            items.push_back({1, -static_cast<int64_t>(it->second), r.arrival, l});
        }
        // Example: fixed priorities 2, -1 and -5 with nodes at positions 3 and 7 give (0,-5),
        // (0,-1), (1,-7), (1,-3), (2,2), so the node drawn last hears before the other node, and
        // both between the fixed bands.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.band != b.band) return a.band < b.band;
            if (a.key != b.key) return a.key < b.key;
            return a.arrival < b.arrival;
        });
        std::vector<EventListener*> out;
        out.reserve(items.size());
        for (const Item& item : items) out.push_back(item.listener);
        return out;
    }

    bool hasClaim(const EventListener* l, int id) const {
        auto it = claims.find(l);
        return it != claims.end() &&
               std::find(it->second.begin(), it->second.end(), id) != it->second.end();
    }

    void dropClaim(const EventListener* l, int id) {
        auto it = claims.find(l);
        if (it == claims.end()) return;
        // Erases every copy of the id, so a touch id that began twice without ending leaves no
        // claim behind. An emptied entry is dropped from the map.
        std::erase(it->second, id);
        if (it->second.empty()) claims.erase(it);
    }
};

EventDispatcher* EventDispatcher::getInstance() {
    // Never deleted, so the dispatcher is still there for code that runs during static
    // destruction.
    static EventDispatcher* instance = new EventDispatcher();
    return instance;
}

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventListener* EventDispatcher::addEventListenerWithFixedPriority(
    std::unique_ptr<EventListener> listener, int priority) {
    // The listener was passed by value, so a refused one is destroyed on return and the caller's
    // raw pointers to it dangle.
    if (!listener || priority == 0) return nullptr;
    listener->setOwner(nullptr);
    listener->setFixedPriority(priority);
    return impl_->add(std::move(listener));
}

EventListener* EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::unique_ptr<EventListener> listener, Node* node) {
    if (!listener || !node) return nullptr;
    listener->setOwner(node);
    listener->setFixedPriority(0);
    return impl_->add(std::move(listener));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Compare addresses first: the pointer may be stale.
    for (auto& r : impl_->records) {
        if (r.listener.get() == listener && !listener->isRemoved()) {
            impl_->remove(listener);
            // Returning at once matters: remove() may have compacted records, which invalidates
            // this loop's iterators.
            return;
        }
    }
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node) return;
    for (auto& r : impl_->records) {
        EventListener* l = r.listener.get();
        if (l->getOwner() == node && !l->isRemoved()) {
            // Flags here and compacts after the loop, since erasing inside it would invalidate the
            // iteration.
            l->markRemoved();
            impl_->claims.erase(l);
        }
    }
    impl_->compact();
}

void EventDispatcher::removeAllEventListeners() {
    // During a dispatch this silences the rest of the snapshot, as canHear() refuses each flagged
    // listener.
    for (auto& r : impl_->records) r.listener->markRemoved();
    impl_->claims.clear();
    impl_->compact();
}

void EventDispatcher::dispatchTouchesBegan(const std::vector<Touch>& touches) {
    dispatchTouches(touches, Phase::Began);
}
void EventDispatcher::dispatchTouchesMoved(const std::vector<Touch>& touches) {
    dispatchTouches(touches, Phase::Moved);
}
void EventDispatcher::dispatchTouchesEnded(const std::vector<Touch>& touches) {
    dispatchTouches(touches, Phase::Ended);
}
void EventDispatcher::dispatchTouchesCancelled(const std::vector<Touch>& touches) {
    dispatchTouches(touches, Phase::Cancelled);
}

// One-touch listeners per touch (claiming and swallowing), then all-touches listeners with the
// touches nobody swallowed.
void EventDispatcher::dispatchTouches(const std::vector<Touch>& touches, Phase phase) {
    if (touches.empty()) return;
    Impl& impl = *impl_;
    ++impl.dispatchDepth;
    std::vector<Touch> unswallowed;
    // One snapshot serves all touches of the batch, so a one-touch listener added by a handler is
    // not called for the remaining touches.
    const std::vector<EventListener*> single = impl.ordered(EventListener::Type::OneTouch);
    for (const Touch& touch : touches) {
        bool swallowed = false;
        for (EventListener* base : single) {
            if (!Impl::canHear(base)) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (phase == Phase::Began) {
                if (!l->onTouchBegan || !l->onTouchBegan(touch)) continue;
                // A listener that removed itself inside onTouchBegan gets no claim: its claims
                // were already erased, and a new entry would outlive the object and could match a
                // later listener at the same address.
                if (!l->isRemoved()) impl.claims[l].push_back(touch.id);
            } else {
                if (!impl.hasClaim(l, touch.id)) continue;
                // The claim is released before the handler runs, so it is gone even if the handler
                // removes the listener or dispatches further touches.
                if (phase != Phase::Moved) impl.dropClaim(l, touch.id);
                const auto& handler = phase == Phase::Moved   ? l->onTouchMoved
                                      : phase == Phase::Ended ? l->onTouchEnded
                                                              : l->onTouchCancelled;
                // A copy: the handler may remove its own listener.
                if (auto call = handler) call(touch);
            }
            // Reading the listener after its handler is fine even if it removed itself, as
            // destruction waits for the depth to reach zero. This also hides moved, ended and
            // cancelled touches, not just the began one.
            if (l->isSwallowTouches()) {
                swallowed = true;
                break;
            }
        }
        // Swallowing works per touch: if 1 is swallowed and 2 is not, the all-touches listeners
        // get a batch holding just 2.
        if (!swallowed) unswallowed.push_back(touch);
    }
    if (!unswallowed.empty()) {
        for (EventListener* base : impl.ordered(EventListener::Type::AllTouches)) {
            if (!Impl::canHear(base)) continue;
            auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
            const auto& handler = phase == Phase::Began   ? l->onTouchesBegan
                                  : phase == Phase::Moved ? l->onTouchesMoved
                                  : phase == Phase::Ended ? l->onTouchesEnded
                                                          : l->onTouchesCancelled;
            if (auto call = handler) call(unswallowed);
        }
    }
    --impl.dispatchDepth;
    impl.compact();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, true);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, false);
}

void EventDispatcher::stopPropagation() {
    // The state is -1 outside a key dispatch, 0 while one runs and 1 once stopped; testing for >=
    // 0 keeps a stray call from affecting the next key.
    if (impl_->keyStopped >= 0) impl_->keyStopped = 1;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Impl& impl = *impl_;
    ++impl.dispatchDepth;
    // A listener may dispatch a key of its own; the outer event's stop is kept aside meanwhile.
    const int outerStopped = impl.keyStopped;
    impl.keyStopped = 0;
    for (EventListener* base : impl.ordered(EventListener::Type::Keyboard)) {
        if (!Impl::canHear(base)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        // A copy: the handler may remove its own listener.
        if (auto call = pressed ? l->onKeyPressed : l->onKeyReleased) call(key);
        if (impl.keyStopped > 0) break;
    }
    // A stop made in a nested dispatch ends that one alone, while an outer event already stopped
    // gets its 1 back and still breaks its own loop.
    impl.keyStopped = outerStopped;
    --impl.dispatchDepth;
    impl.compact();
}

bool EventDispatcher::dispatchWheel(Vec2 at, float notches) {
    ++impl_->dispatchDepth;
    bool used = false;
    for (EventListener* base : impl_->ordered(EventListener::Type::Wheel)) {
        if (!Impl::canHear(base)) continue;
        // Copied before the call, so the running function survives if the handler replaces or
        // clears onScroll.
        auto call = static_cast<EventListenerWheel*>(base)->onScroll;
        if (call && call(at, notches)) {
            used = true;
            break;
        }
    }
    --impl_->dispatchDepth;
    impl_->compact();
    return used;
}

bool EventDispatcher::dispatchClick(MouseButton button, Vec2 at) {
    ++impl_->dispatchDepth;
    bool used = false;
    for (EventListener* base : impl_->ordered(EventListener::Type::Click)) {
        if (!Impl::canHear(base)) continue;
        auto call = static_cast<EventListenerClick*>(base)->onClick;
        // An unset handler counts as not using the click, and the next listener is tried.
        if (call && call(button, at)) {
            used = true;
            break;
        }
    }
    --impl_->dispatchDepth;
    impl_->compact();
    return used;
}

}  // namespace engine
