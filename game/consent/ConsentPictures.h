// ConsentPictures: what the consent screen and the consent popup share: the window size their
// layout is given in, pictures placed at a fraction of it, and single-image buttons.
#pragma once

#include <string_view>

#include "engine/types.h"
#include "game/shell/Button.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace consent {

// The engine's window size, the 480 x 800 design size.
engine::Size windowSize();
// An image file centred at `at` (fractions of the window size) under `parent`; null when the
// file cannot be read (the place stays empty).
engine::Sprite* addPicture(engine::Node& parent, std::string_view file, engine::Vec2 at, int z);
// Shows another image file on a picture; a file that cannot be read keeps the current one.
void showPicture(engine::Sprite& picture, std::string_view file);
// The host's own privacy text (GdprManager::hostPrivacyText) wrapped into the place of the
// packaged text picture, centred at `at` (fractions of the window size); null when the host has
// none, and the picture holds.
engine::Label* addHostPrivacyText(engine::Node& parent, engine::Vec2 at, int z);
// A single-image button centred at `at` (fractions of the window size) under `parent`; null
// when the file cannot be read.
Button* addButton(engine::Node& parent, std::string_view file, engine::Vec2 at, int z,
                  Button::Callback callback);

}  // namespace consent
