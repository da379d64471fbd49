// KeyFocus: the keyboard focus of a screen or popup: which of its buttons the arrow keys and Tab
// have reached, a ring around it, and Enter or Space to press it. The ring shows only once a
// key has moved the focus, so a player who uses the mouse or a finger never sees it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/types.h"

namespace engine {
class Node;
class NineSliceSprite;
}  // namespace engine

class KeyFocus {
  public:
    using Press = std::function<void(int tag, engine::Node* node)>;
    // The ring's z-order in the layer: over the layer's own buttons, under the popups (100)
    // opened on it.
    static constexpr int kRingZOrder = 99;

    // The ring becomes a child of `layer`, which must outlive the focus (it usually holds it).
    // `press` runs when Enter or Space is released on a focused button.
    KeyFocus(engine::Node& layer, Press press);

    // Adds a button (a node under the layer) in the order Tab goes through; null is ignored. A
    // hidden button is passed over.
    void add(engine::Node* node, int tag);
    // A button removed from the tree must be removed here too.
    void remove(engine::Node* node);
    // Forgets every button and the ring, for a layer that removes all its children to build
    // itself anew.
    void clear();
    // The button the first key shows the ring on (by default the first added).
    void setStart(engine::Node* node);

    // Arrow keys move to the nearest button in that direction, Tab and Shift+Tab to the next and
    // the previous; the first of them only shows the ring, on the start button. Enter and Space
    // press the focused button once the ring shows. True when the key was used.
    bool onKey(engine::KeyCode key);

    // Enter and Space, which press what the focus is on.
    static bool isPressKey(engine::KeyCode key);
    // The arrow keys, Tab and Shift+Tab, which move the focus.
    static bool isMoveKey(engine::KeyCode key);

    // The focused button while the ring shows, else null.
    engine::Node* focused() const;
    int focusedTag() const;
    // Hides the ring (the next key shows it again where it was).
    void hide();

    // A ring from the packaged art; null when the file is missing.
    static std::unique_ptr<engine::NineSliceSprite> makeRing();
    // Puts `ring` (a child of `layer`) around `node`'s box, drawn on `layer`.
    static void placeRing(engine::Node& ring, const engine::Node& layer, const engine::Node& node);

  private:
    struct Entry {
        engine::Node* node;
        int tag;
    };
    bool usable(const Entry& entry) const;
    void show(int index);
    int step(int from, int by) const;
    int nearest(int from, engine::KeyCode key) const;

    engine::Node& layer_;
    Press press_;
    std::vector<Entry> entries_;
    engine::Node* start_ = nullptr;
    int current_ = -1;
    bool shown_ = false;
    engine::NineSliceSprite* ring_ = nullptr;
};
