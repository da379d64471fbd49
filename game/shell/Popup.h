// Popup: the conventions every popup shares: the z-order and tag range it is opened under, the
// test for an open popup and the dimmer below its contents. Popups take the back key as
// engine::ListeningLayer routes it: the topmost one hears it.
#pragma once

#include <memory>

#include "engine/node.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace popup {

// A popup is added to its opener at this z-order with a tag from kFirstTag to kLastTag.
inline constexpr int kZOrder = 100;
inline constexpr int kFirstTag = 100;
inline constexpr int kLastTag = 120;

// The invitation dialog opens above whatever popups are open on its screen, and above those that
// open after it (the result of a round that ends meanwhile).
inline constexpr int kOnTopZOrder = 110;

inline constexpr int kDimmerOpacity = 165;

// True when `node` has a child tagged kFirstTag to kLastTag.
bool hasOpenPopup(const engine::Node& node);

// Adds `child` to `opener` at kZOrder with the popup's tag and returns it.
template <class T>
T* open(engine::Node& opener, std::unique_ptr<T> child, int tag) {
    return opener.addChild(std::move(child), kZOrder, tag);
}
// As open, at kOnTopZOrder.
template <class T>
T* openOnTop(engine::Node& opener, std::unique_ptr<T> child, int tag) {
    return opener.addChild(std::move(child), kOnTopZOrder, tag);
}

// A black 480 x 800 rectangle at opacity 165 centred on the screen and scaled by the background
// scale; null when it cannot be made.
std::unique_ptr<engine::Sprite> makeDimmer();
// Adds the dimmer as the popup's first child, at z-order 0, and returns it.
engine::Sprite* addDimmer(engine::Node& popup);

}  // namespace popup
