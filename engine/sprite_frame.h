// SpriteFrame: a named rectangle of a texture, as packed into an atlas (possibly trimmed and
// rotated). SpriteFrameCache: frames by name, filled from property-list atlases.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/texture.h"
#include "engine/types.h"

namespace engine {

struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    // Where the frame's pixels lie in the texture: top-left origin, the size as displayed (a
    // rotated frame occupies height x width texels).
    Rect rect;
    // Stored turned 90 degrees clockwise in the texture.
    bool rotated = false;
    // Displacement of the trimmed rectangle's centre from the untrimmed image's centre, y up.
    Vec2 offset;
    // The untrimmed image size; the content size of a sprite showing this frame.
    Size originalSize;

    // A frame covering a whole texture (or the given rectangle of it).
    static SpriteFrame whole(std::shared_ptr<Texture> texture);
    static SpriteFrame fromRect(std::shared_ptr<Texture> texture, Rect rect);
    // Same texture object and same placement in it.
    bool operator==(const SpriteFrame&) const = default;
};

class PlistValue;

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of an atlas (a packaged property list) and its texture, named in the
    // metadata or else the list's own name with ".png". Fails when the file is missing or
    // malformed; nothing is added then.
    Status addSpriteFramesWithFile(std::string_view plistFile);
    // The same from the list's text, with the texture given.
    Status addSpriteFramesWithData(std::string_view plistText, std::shared_ptr<Texture> texture);
    void addSpriteFrame(std::string name, SpriteFrame frame);
    const SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    bool hasSpriteFrame(std::string_view name) const { return getSpriteFrameByName(name); }
    void removeSpriteFrames();

  private:
    SpriteFrameCache() = default;
    Status addFrames(const PlistValue& root, std::shared_ptr<Texture> texture);

    std::map<std::string, SpriteFrame, std::less<>> frames_;
};

}  // namespace engine
