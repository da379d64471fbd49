// ButtonMap: the rules of each variant as data, and the press that follows them.
#include "game/shell/ButtonMap.h"

#include <algorithm>

#include "engine/node.h"

namespace {

// The two areas differ once a node is scaled or has an anchor other than its middle: the box
// follows both, the centred rectangle ignores both.
enum class HitArea {
    BoundingBox,  // the node's bounding box in its parent's coordinates
    CentredRect,  // the content size centred on the position, anchor and scale not applied
};
enum class Pick { HighestZOrder, FirstHit, LastHit };
// The "Tag2" of the first look refers to the tag being pressed, not to the tags of the children.
enum class Look { NodeAndChildrenFromTag2, NodeAlone, NodeAndChildren };

constexpr int kFirstDimmedTag = 2;

}  // namespace

struct ButtonMap::Rules {
    bool layerLocal;
    HitArea beganArea;
    HitArea trackedArea;  // while moving and when the touch ends
    bool visibleOnly;
    Pick pick;
    Look look;
    bool passNodeTag;
    int restTag;
};

// The tables are function-local statics, so the reference each ButtonMap keeps in rules_ stays
// valid for the whole run and maps of one variant share a single table.
const ButtonMap::Rules& ButtonMap::rulesOf(Variant variant) {
    constexpr HitArea box = HitArea::BoundingBox;
    constexpr HitArea centred = HitArea::CentredRect;
    constexpr Pick highest = Pick::HighestZOrder;
    constexpr Pick first = Pick::FirstHit;
    constexpr Pick last = Pick::LastHit;
    constexpr Look tag2Up = Look::NodeAndChildrenFromTag2;
    constexpr Look alone = Look::NodeAlone;
    constexpr Look all = Look::NodeAndChildren;
    // clang-format off
    //                          layer  began    tracked  visible pick     look    node tag rest
    static const Rules r{       false, box,     box,     true,   highest, tag2Up, false,   0};
    static const Rules a{       true,  box,     box,     false,  highest, tag2Up, false,   1};
    static const Rules aScreen{ false, box,     box,     false,  highest, tag2Up, false,   1};
    static const Rules b{       true,  centred, centred, false,  first,   alone,  false,   0};
    static const Rules c{       true,  centred, centred, false,  last,    alone,  true,    0};
    static const Rules m{       true,  box,     centred, false,  first,   all,    false,   0};
    // clang-format on
    switch (variant) {
        case Variant::R:
            return r;
        case Variant::A:
            return a;
        case Variant::AScreen:
            return aScreen;
        case Variant::B:
            return b;
        case Variant::C:
            return c;
        case Variant::M:
            return m;
    }
    return r;
}

// pressedTag_ is read out of rules_, which works because the class declares rules_ before it;
// members are initialised in declaration order.
ButtonMap::ButtonMap(Variant variant, const engine::Node& layer)
    : variant_(variant), rules_(rulesOf(variant)), layer_(layer), pressedTag_(rules_.restTag) {}

int ButtonMap::getRestTag() const {
    return rules_.restTag;
}

void ButtonMap::add(engine::Node* node, int tag) {
    if (node) tags_[node] = tag;
}

// Removing the pressed node also ends the press, so later move and end phases return early instead
// of using a node that may be gone. Only the address is compared here; the node's opacity is left
// as it is.
void ButtonMap::remove(engine::Node* node) {
    tags_.erase(node);
    if (node && node == pressed_) {
        pressed_ = nullptr;
        pressedTag_ = rules_.restTag;
    }
}

std::optional<int> ButtonMap::tagOf(engine::Node* node) const {
    auto it = tags_.find(node);
    if (it == tags_.end()) return std::nullopt;
    return it->second;
}

engine::Vec2 ButtonMap::toTestSpace(engine::Vec2 screenPoint) const {
    return rules_.layerLocal ? layer_.convertToNodeSpace(screenPoint) : screenPoint;
}

// A 100 by 40 node at (240, 80) has a centred rectangle from (190, 60) to (290, 100). The position
// is in the parent's coordinates, so the point must be in that same space.
bool ButtonMap::hits(const engine::Node& node, engine::Vec2 point, bool began) const {
    const HitArea area = began ? rules_.beganArea : rules_.trackedArea;
    if (area == HitArea::BoundingBox) return node.getBoundingBox().containsPoint(point);
    const engine::Size size = node.getContentSize();
    const engine::Vec2 at = node.getPosition();
    const engine::Rect centred{at.x - size.width / 2, at.y - size.height / 2, size.width,
                               size.height};
    return centred.containsPoint(point);
}

void ButtonMap::press(engine::Node* node) {
    pressed_ = node;
    // The tag must be stored before dimming, because setTouchObjectOpacity decides by pressedTag_
    // whether to dim at all. The node comes from the map's own loop, so this lookup adds no entry.
    pressedTag_ = tags_[node];
    setTouchObjectOpacity(node, kPressedOpacity);
}

// Must run while pressedTag_ still belongs to the pressed node. If a tag of 5 were reset to 0
// first, the tag test would return early and leave the node at opacity 100.
void ButtonMap::release() {
    if (pressed_) setTouchObjectOpacity(pressed_, kNormalOpacity);
}

void ButtonMap::touchBegan(engine::Vec2 screenPoint) {
    const engine::Vec2 point = toTestSpace(screenPoint);
    for (const auto& [node, tag] : tags_) {
        if (rules_.visibleOnly && !node->isVisible()) continue;
        if (!hits(*node, point, true)) continue;
        switch (rules_.pick) {
            case Pick::HighestZOrder:
                // An equal or lower node keeps the earlier one pressed.
                if (pressed_ && pressed_->getLocalZOrder() >= node->getLocalZOrder()) continue;
                // The outgoing node is brightened under its own tag before press overwrites the
                // node and the tag.
                release();
                press(node);
                continue;
            // The scan goes on, so each later hit takes over and the last one in map order stays
            // pressed.
            case Pick::LastHit:
                release();
                press(node);
                continue;
            case Pick::FirstHit:
                if (pressed_ != node) release();
                press(node);
                return;
        }
    }
}

// The press stays with its node: sliding off only brightens it, sliding back dims it again, and
// other nodes are not considered.
void ButtonMap::touchMoved(engine::Vec2 screenPoint) {
    if (!pressed_) return;
    const bool inside = hits(*pressed_, toTestSpace(screenPoint), false);
    setTouchObjectOpacity(pressed_, inside ? kPressedOpacity : kNormalOpacity);
}

std::optional<int> ButtonMap::touchEnded(engine::Vec2 screenPoint) {
    if (!pressed_) return std::nullopt;
    engine::Node* node = pressed_;
    // Read before the reset below, which puts pressedTag_ back to the rest tag.
    const int tag = rules_.passNodeTag ? node->getTag() : pressedTag_;
    release();
    pressed_ = nullptr;
    pressedTag_ = rules_.restTag;
    // Tested only after the press is cleared, so a finger lifted outside leaves no press behind
    // and merely yields no tag.
    if (!hits(*node, toTestSpace(screenPoint), false)) return std::nullopt;
    return tag;
}

// The lambdas hold this map's address, so the listener has to be removed before the map is
// destroyed.
std::unique_ptr<engine::EventListenerTouchOneByOne> ButtonMap::makeTouchListener(
    PressHandler onPress, bool swallow) {
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [this](const engine::Touch& touch) {
        touchBegan(touch.getLocation());
        return true;
    };
    listener->onTouchMoved = [this](const engine::Touch& touch) {
        touchMoved(touch.getLocation());
    };
    listener->onTouchEnded = [this, onPress = std::move(onPress)](const engine::Touch& touch) {
        // Copied first because touchEnded clears pressed_, and the handler still needs the node.
        engine::Node* node = pressed_;
        const std::optional<int> tag = touchEnded(touch.getLocation());
        if (tag && onPress) onPress(*tag, node);
    };
    return listener;
}

void ButtonMap::setTouchObjectOpacity(engine::Node* node, float opacity) {
    if (!node) return;
    // The test uses the current pressed tag, not the tag of the node passed in, so at the rest tag
    // of R and A a call from outside changes nothing.
    if (rules_.look == Look::NodeAndChildrenFromTag2 && pressedTag_ < kFirstDimmedTag) return;
    // Clamping comes before the cast, since a float outside the range of uint8_t has no defined
    // conversion: 300 becomes 255, and 99.9 becomes 99.
    const auto value = static_cast<uint8_t>(std::clamp(opacity, 0.f, 255.f));
    if (rules_.look != Look::NodeAlone) {
        for (engine::Node* child : node->getChildren()) child->setOpacity(value);
    }
    node->setOpacity(value);
}
