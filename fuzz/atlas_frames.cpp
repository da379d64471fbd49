// Fuzz target: arbitrary bytes as an atlas's property list, loaded as frames of a small texture.
// A list that loads must only hold frames inside the texture with finite placement; one that does
// not must say why.
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/sprite_frame.h"
#include "engine/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<engine::Texture> texture =
        engine::Texture::createFromPixels({64, 48, std::vector<uint8_t>(64 * 48 * 4, 0xff)});
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Status added = cache->addSpriteFramesWithData(text, texture);
    if (!added && added.error().empty()) __builtin_trap();
    if (const engine::SpriteFrame* frame = cache->getSpriteFrameByName("a.png")) {
        const engine::Rect& r = frame->rect;
        const float wide = frame->rotated ? r.size.height : r.size.width;
        const float high = frame->rotated ? r.size.width : r.size.height;
        const bool inside = r.origin.x >= 0 && r.origin.y >= 0 && wide > 0 && high > 0 &&
                            r.origin.x + wide <= 64 && r.origin.y + high <= 48;
        const bool finite = std::isfinite(frame->offset.x) && std::isfinite(frame->offset.y) &&
                            std::isfinite(frame->originalSize.width) &&
                            std::isfinite(frame->originalSize.height);
        if (!inside || !finite) __builtin_trap();
    }
    cache->removeSpriteFrames();
    return 0;
}
