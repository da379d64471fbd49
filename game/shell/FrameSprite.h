// frameSprite: the atlas-frame sprite every screen and popup places, with one rule for missing
// art: a blank sprite stands in, so the layout keeps its places and the buttons their tags.
#pragma once

#include <memory>
#include <string_view>

#include "engine/sprite.h"

// A sprite of the sprite-frame cache's frame at `at`; a blank sprite when the frame is missing.
std::unique_ptr<engine::Sprite> frameSprite(std::string_view frame, engine::Vec2 at = {});
