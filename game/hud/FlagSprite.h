// makeFlagSprite: the flag picture of a national code reported by the host layer.
#pragma once

#include <memory>

namespace engine {
class Sprite;
}

// The picture "flag/<code>.png"; a code that is not two letters never becomes a path, and a code
// without a picture shows "flag/none.png". Null only when that picture is missing too.
std::unique_ptr<engine::Sprite> makeFlagSprite(const char* code);
