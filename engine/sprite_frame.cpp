// SpriteFrameCache: reads atlases in the common packer property-list format (frame formats 0 to
// 3). Every frame is checked against its texture before any is added, so a bad atlas adds
// nothing.
#include "engine/sprite_frame.h"

#include <filesystem>
#include <vector>

#include "engine/file_utils.h"
#include "engine/plist.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Reads the geometry of one frame dictionary; says what is wrong when it cannot.
struct FrameReader {
    // Held by reference, so the reader must not outlive the dictionary it reads.
    const PlistValue& dict;
    std::string error;

    // Looks up the key, parses its text and writes `out` only on success, so a failed read leaves
    // the field at its earlier value. The error text tells a missing key from one whose value does
    // not parse.
    template <class T, class Parse>
    bool read(std::string_view key, T& out, Parse parse) {
        const PlistValue* value = dict.find(key);
        if (!value) {
            error = "no '" + std::string(key) + "'";
            return false;
        }
        const auto parsed = parse(value->asString());
        if (!parsed) {
            error = "bad '" + std::string(key) + "': '" + value->asString() + "'";
            return false;
        }
        out = *parsed;
        return true;
    }
    bool rect(std::string_view key, Rect& out) { return read(key, out, parsePlistRect); }
    bool point(std::string_view key, Vec2& out) { return read(key, out, parsePlistPoint); }
    bool size(std::string_view key, Size& out) { return read(key, out, parsePlistSize); }
    float number(std::string_view key) const { return dict[key].asFloat(); }
};

// Fills in the geometry only; the texture is the caller's to set. Format 0 holds separate numbers,
// format 3 has key names of its own, and the last branch serves formats 1 and 2, as addFrames lets
// no other number through.
bool readFrame(const PlistValue& dict, int64_t format, SpriteFrame& frame, std::string& error) {
    FrameReader r{dict, {}};
    bool ok = true;
    if (format == 0) {
        ok = dict.contains("x") && dict.contains("width") && dict.contains("height");
        if (!ok) r.error = "no 'x', 'width' or 'height'";
        frame.rect = {r.number("x"), r.number("y"), r.number("width"), r.number("height")};
        frame.offset = {r.number("offsetX"), r.number("offsetY")};
        frame.originalSize = {r.number("originalWidth"), r.number("originalHeight")};
    } else if (format == 3) {
        // The chain stops at the first failure, so the error names the first bad key.
        ok = r.rect("textureRect", frame.rect) && r.point("spriteOffset", frame.offset) &&
             r.size("spriteSourceSize", frame.originalSize);
        frame.rotated = dict["textureRotated"].asBool();
    } else {
        ok = r.rect("frame", frame.rect);
        // The offset and source size may be absent here, and the frame then keeps its defaults. A
        // key that is present but malformed still fails the frame.
        if (ok && dict.contains("offset")) ok = r.point("offset", frame.offset);
        if (ok && dict.contains("sourceSize")) ok = r.size("sourceSize", frame.originalSize);
        // Only format 2 reads this flag; a format 1 frame counts as upright even if the key is
        // there.
        frame.rotated = format == 2 && dict["rotated"].asBool();
    }
    if (!ok) {
        error = r.error;
        return false;
    }
    // Without a usable untrimmed size the frame counts as untrimmed. One bad dimension replaces
    // both, so 0 x 50 with a 60 x 40 rectangle becomes 60 x 40.
    if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) {
        frame.originalSize = frame.rect.size;
    }
    return true;
}

// Tests the texels really occupied, with the sides swapped for a rotated frame. A rotated 60 x 40
// frame at (10, 70) in a 128 x 128 texture reaches down to 70 + 60 = 130 and is refused; upright
// it would end at 110 and fit. Touching the far edge is allowed, and a NaN fails the comparisons.
bool fitsTexture(const SpriteFrame& f) {
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && w > 0 && h > 0 &&
           f.rect.origin.x + w <= static_cast<float>(f.texture->getPixelsWide()) &&
           f.rect.origin.y + h <= static_cast<float>(f.texture->getPixelsHigh());
}

}  // namespace

SpriteFrame SpriteFrame::whole(std::shared_ptr<Texture> texture) {
    // The size is read before the texture is moved away. A null texture gives a frame with no
    // texture.
    const Size size = texture ? texture->getContentSize() : Size{};
    return fromRect(std::move(texture), {0, 0, size.width, size.height});
}

SpriteFrame SpriteFrame::fromRect(std::shared_ptr<Texture> texture, Rect rect) {
    SpriteFrame frame;
    frame.texture = std::move(texture);
    frame.rect = rect;
    frame.originalSize = rect.size;
    return frame;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

Status SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) return fail("atlas not found: " + std::string(plistFile));
    const std::optional<std::string> text = files->getDataFromFile(path);
    if (!text) return fail("cannot read atlas " + path);
    const Result<PlistValue> plist = parsePlist(*text);
    if (!plist) return fail("atlas " + path + ": " + plist.error());

    std::string image = (*plist)["metadata"]["textureFileName"].asString();
    // With no image named, the atlas's own name is used: "ui/menu.plist" gives "menu.png", which
    // the join below turns into "ui/menu.png".
    if (image.empty())
        image = std::filesystem::path(path).replace_extension(".png").filename().string();
    // The image is named relative to the atlas.
    const std::string imagePath = (std::filesystem::path(path).parent_path() / image).string();
    Result<std::shared_ptr<Texture>> texture = TextureCache::getInstance()->addImage(imagePath);
    if (!texture) return fail("atlas " + path + ": " + texture.error());
    if (Status added = addFrames(*plist, std::move(texture).value()); !added) {
        return fail("atlas " + path + ": " + added.error());
    }
    return {};
}

Status SpriteFrameCache::addSpriteFramesWithData(std::string_view plistText,
                                                 std::shared_ptr<Texture> texture) {
    const Result<PlistValue> plist = parsePlist(plistText);
    if (!plist) return fail(plist.error());
    return addFrames(*plist, std::move(texture));
}

// Works in two passes: every frame is read and checked into a local list, and only when all have
// passed are they moved into the cache. An early return therefore leaves the cache as it was.
Status SpriteFrameCache::addFrames(const PlistValue& root, std::shared_ptr<Texture> texture) {
    if (!texture) return fail("no texture for the atlas");
    if (!root.isDict()) return fail("no top-level dictionary");
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) return fail("no 'frames' dictionary");
    const int64_t format = root["metadata"]["format"].asInt(0);
    // readFrame has no branch for an unknown format and would read it as format 1, so the range
    // has to be checked here.
    if (format < 0 || format > 3) return fail("unknown format " + std::to_string(format));

    std::vector<std::pair<std::string, SpriteFrame>> read;
    for (const auto& [name, dict] : frames.entries()) {
        if (name.empty() || !dict.isDict()) return fail("frame '" + name + "' is not a dictionary");
        SpriteFrame frame;
        // Must be set before fitsTexture, which reads the texture's size through it.
        frame.texture = texture;
        std::string why;
        if (!readFrame(dict, format, frame, why)) return fail("frame '" + name + "': " + why);
        if (!fitsTexture(frame)) return fail("frame '" + name + "' lies outside its texture");
        read.emplace_back(name, std::move(frame));
    }
    // A name already in the cache is replaced. Sprites showing the old frame hold their own copy
    // and do not change.
    for (auto& [name, frame] : read) frames_.insert_or_assign(name, std::move(frame));
    return {};
}

// An empty name or a frame without a texture is ignored without a report. The rectangle is taken
// as given, since only addFrames runs fitsTexture.
void SpriteFrameCache::addSpriteFrame(std::string name, SpriteFrame frame) {
    if (name.empty() || !frame.texture) return;
    frames_.insert_or_assign(std::move(name), std::move(frame));
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer refers to the entry itself: adding other frames does not move it, but removeSpriteFrames
// leaves it dangling.
const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

}  // namespace engine
