// KeyFocus: moving the focus through a layer's buttons, the ring around it and the press.
#include "game/shell/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nine_slice_sprite.h"
#include "engine/node.h"

namespace {

constexpr const char* kRingFile = "etc/focus.png";
// The art's corners lie within 16 px of each edge.
constexpr engine::Rect kRingCaps{16, 16, 16, 16};
// How far the ring stands out around the button.
constexpr float kRingMargin = 6;
// An arrow prefers a button straight ahead: sideways distance counts this many times over.
constexpr float kSidewaysWeight = 2;
// With 2, a button 50 px ahead may lie up to 100 px aside; one 101 px aside is out of reach.
constexpr float kConeWidth = 2;

// The node's box in the layer's coordinates.
engine::Rect boxInLayer(const engine::Node& layer, const engine::Node& node) {
    // The bounding box is in the parent's coordinates. Buttons may sit under different parents, so
    // their boxes compare only after going through world space into the layer's space.
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    if (!parent) return box;
    const engine::Vec2 low =
        layer.convertToNodeSpace(parent->convertToWorldSpace({box.getMinX(), box.getMinY()}));
    const engine::Vec2 high =
        layer.convertToNodeSpace(parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()}));
    // A mirrored parent can swap the two corners, so the minimum and the absolute difference keep
    // the origin low and the size positive.
    return {std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
            std::fabs(high.y - low.y)};
}

engine::Vec2 centreOf(const engine::Rect& box) {
    return {box.getMidX(), box.getMidY()};
}

}  // namespace

KeyFocus::KeyFocus(engine::Node& layer, Press press) : layer_(layer), press_(std::move(press)) {}

void KeyFocus::add(engine::Node* node, int tag) {
    if (!node) return;
    entries_.push_back({node, tag});
}

// Entries are addressed by index, so erasing one shifts those behind it: with the focus on 3,
// removing entry 1 moves it to 2 and the same button stays focused. Removing the focused button
// itself drops the focus and hides the ring. An unknown node changes nothing.
void KeyFocus::remove(engine::Node* node) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [node](const Entry& e) { return e.node == node; });
    if (found == entries_.end()) return;
    const int index = static_cast<int>(found - entries_.begin());
    entries_.erase(found);
    if (start_ == node) start_ = nullptr;
    if (current_ == index) {
        current_ = -1;
        hide();
    } else if (current_ > index) {
        --current_;
    }
}

// The ring is the layer's child and goes with the layer's other children, so only the pointer is
// dropped here. The next show() makes a new ring.
void KeyFocus::clear() {
    entries_.clear();
    start_ = nullptr;
    current_ = -1;
    shown_ = false;
    ring_ = nullptr;
}

void KeyFocus::setStart(engine::Node* node) {
    start_ = node;
}

// A button counts as hidden when it or any parent below the layer is invisible. The walk stops at
// the layer, whose own visibility is not asked.
bool KeyFocus::usable(const Entry& entry) const {
    for (const engine::Node* n = entry.node; n && n != &layer_; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

engine::Node* KeyFocus::focused() const {
    if (!shown_ || current_ < 0) return nullptr;
    return entries_[static_cast<size_t>(current_)].node;
}

int KeyFocus::focusedTag() const {
    return focused() ? entries_[static_cast<size_t>(current_)].tag : -1;
}

// current_ stays as it is, so the place is remembered while focused() already answers null.
void KeyFocus::hide() {
    shown_ = false;
    if (ring_) ring_->setVisible(false);
}

std::unique_ptr<engine::NineSliceSprite> KeyFocus::makeRing() {
    return engine::NineSliceSprite::create(kRingFile, kRingCaps);
}

void KeyFocus::placeRing(engine::Node& ring, const engine::Node& layer, const engine::Node& node) {
    const engine::Rect box = boxInLayer(layer, node);
    ring.setAnchorPoint({0.5f, 0.5f});
    ring.setContentSize({box.size.width + 2 * kRingMargin, box.size.height + 2 * kRingMargin});
    ring.setPosition(centreOf(box));
    ring.setVisible(true);
}

// A negative index, step()'s answer for no usable button, leaves the focus alone. The focus is set
// before the ring is made, so the keys still work when the ring's art is missing; each later call
// then tries the art again.
void KeyFocus::show(int index) {
    if (index < 0) return;
    current_ = index;
    shown_ = true;
    if (!ring_) {
        auto ring = makeRing();
        if (!ring) return;
        ring_ = layer_.addChild(std::move(ring), kRingZOrder);
    }
    placeRing(*ring_, layer_, *entries_[static_cast<size_t>(index)].node);
}

// The next usable entry `by` (1 or -1) steps from `from`, going round; -1 when none is usable.
int KeyFocus::step(int from, int by) const {
    const int count = static_cast<int>(entries_.size());
    for (int i = 1; i <= count; ++i) {
        // Adding count before the second remainder keeps the index positive, as C++ gives -1 % 3
        // as -1. Of three entries, one step back from 0 gives 2, and one step on from -1 gives 0.
        // The last round returns to `from` itself, so a single usable button keeps the focus.
        const int at = ((from + by * i) % count + count) % count;
        if (usable(entries_[static_cast<size_t>(at)])) return at;
    }
    return -1;
}

// The usable entry nearest to `from` in the arrow's direction; `from` when there is none.
int KeyFocus::nearest(int from, engine::KeyCode key) const {
    // Distances run from centre to centre in the layer's coordinates, where y grows upwards; Up
    // therefore takes dy as it is and Down, the default case, negates it.
    const engine::Vec2 here =
        centreOf(boxInLayer(layer_, *entries_[static_cast<size_t>(from)].node));
    int best = from;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (static_cast<int>(i) == from || !usable(entries_[i])) continue;
        const engine::Vec2 there = centreOf(boxInLayer(layer_, *entries_[i].node));
        const float dx = there.x - here.x;
        const float dy = there.y - here.y;
        float ahead = 0;
        float sideways = 0;
        switch (key) {
            case engine::KeyCode::Left:
                ahead = -dx, sideways = dy;
                break;
            case engine::KeyCode::Right:
                ahead = dx, sideways = dy;
                break;
            case engine::KeyCode::Up:
                ahead = dy, sideways = dx;
                break;
            default:
                ahead = -dy, sideways = dx;
                break;
        }
        // Only what lies that way: ahead, and no more than twice as far aside.
        if (ahead < 1 || std::fabs(sideways) > kConeWidth * ahead) continue;
        // The lowest score wins: 100 ahead and 30 aside gives 160, which loses to a button 150
        // straight ahead. On a tie the strict comparison keeps the button added first.
        const float score = ahead + kSidewaysWeight * std::fabs(sideways);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool KeyFocus::isPressKey(engine::KeyCode key) {
    return key == engine::KeyCode::Enter || key == engine::KeyCode::Space;
}

bool KeyFocus::isMoveKey(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::Left:
        case engine::KeyCode::Right:
        case engine::KeyCode::Up:
        case engine::KeyCode::Down:
        case engine::KeyCode::Tab:
        case engine::KeyCode::BackTab:
            return true;
        default:
            return false;
    }
}

// False hands the key back to the caller, as MainLayer does with its base class. That happens for
// Enter or Space without a shown, usable button, for keys of neither group, and for a move key
// when no button is registered.
bool KeyFocus::onKey(engine::KeyCode key) {
    if (isPressKey(key)) {
        engine::Node* node = focused();
        if (!node || !usable(entries_[static_cast<size_t>(current_)])) return false;
        // The press may remove the layer and this focus with it: nothing is touched after.
        press_(entries_[static_cast<size_t>(current_)].tag, node);
        return true;
    }
    if (!isMoveKey(key) || entries_.empty()) return false;
    // The focused button may have been hidden since the last key, so its visibility is checked
    // anew. If it is hidden, the key places the focus again instead of moving it.
    const bool onScreen =
        shown_ && current_ >= 0 && usable(entries_[static_cast<size_t>(current_)]);
    if (!onScreen) {
        // The first key shows where the focus starts.
        int start = -1;
        // Without a start node the loop ends at once. The choice goes to a usable start node
        // first, then to the remembered entry, then to the first usable one.
        for (size_t i = 0; i < entries_.size() && start_; ++i) {
            if (entries_[i].node == start_ && usable(entries_[i])) start = static_cast<int>(i);
        }
        if (start < 0 && current_ >= 0 && usable(entries_[static_cast<size_t>(current_)])) {
            start = current_;
        }
        show(start >= 0 ? start : step(-1, 1));
        return true;
    }
    if (key == engine::KeyCode::Tab) {
        show(step(current_, 1));
    } else if (key == engine::KeyCode::BackTab) {
        show(step(current_, -1));
    } else {
        show(nearest(current_, key));
    }
    return true;
}
