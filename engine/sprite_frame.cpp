// SpriteFrameCache: reads atlases in the common packer property-list format (frame formats 0 to
// 3). Every frame is checked against its texture before any is added, so a bad atlas adds
// nothing.
#include "engine/sprite_frame.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/file_utils.h"
#include "engine/texture_cache.h"

namespace engine {
namespace {

// Numbers of a string such as "{{1,2},{3,4}}" or "{5,6}", in order.
bool parseNumbers(std::string_view text, size_t count, float* out) {
    size_t found = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ') {
            ++i;
            continue;
        }
        if (found == count) return false;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), out[found]);
        if (ec != std::errc() || !std::isfinite(out[found])) return false;
        i = static_cast<size_t>(end - text.data());
        ++found;
    }
    return found == count;
}

// A property-list dictionary: the value node following each key.
pugi::xml_node valueOf(pugi::xml_node dict, std::string_view key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (k.text().get() == key) return k.next_sibling();
    }
    return {};
}

bool isDict(pugi::xml_node n) { return n && std::string_view(n.name()) == "dict"; }

struct FrameReader {
    pugi::xml_node dict;
    std::string error;

    bool vec(std::string_view key, Vec2& out) {
        float v[2];
        if (!numbers(key, 2, v)) return false;
        out = {v[0], v[1]};
        return true;
    }
    bool size(std::string_view key, Size& out) {
        float v[2];
        if (!numbers(key, 2, v)) return false;
        out = {v[0], v[1]};
        return true;
    }
    bool rect(std::string_view key, Rect& out) {
        float v[4];
        if (!numbers(key, 4, v)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    float number(std::string_view key) {
        const pugi::xml_node n = valueOf(dict, key);
        return n ? n.text().as_float() : 0.f;
    }
    bool flag(std::string_view key) {
        const pugi::xml_node n = valueOf(dict, key);
        return n && std::string_view(n.name()) == "true";
    }
    bool has(std::string_view key) { return valueOf(dict, key); }
    bool numbers(std::string_view key, size_t count, float* out) {
        const pugi::xml_node n = valueOf(dict, key);
        if (!n) {
            error = "no '" + std::string(key) + "'";
            return false;
        }
        if (!parseNumbers(n.text().get(), count, out)) {
            error = "bad '" + std::string(key) + "': '" + n.text().get() + "'";
            return false;
        }
        return true;
    }
};

bool readFrame(pugi::xml_node dict, int format, SpriteFrame& frame, std::string& error) {
    FrameReader r{dict, {}};
    bool ok = true;
    if (format == 0) {
        frame.rect = {r.number("x"), r.number("y"), r.number("width"), r.number("height")};
        frame.offset = {r.number("offsetX"), r.number("offsetY")};
        frame.originalSize = {r.number("originalWidth"), r.number("originalHeight")};
        ok = r.has("x") && r.has("width");
        if (!ok) r.error = "no 'x'/'width'";
    } else if (format == 3) {
        ok = r.rect("textureRect", frame.rect) && r.vec("spriteOffset", frame.offset) &&
             r.size("spriteSourceSize", frame.originalSize);
        frame.rotated = r.flag("textureRotated");
    } else {
        ok = r.rect("frame", frame.rect);
        if (ok && r.has("offset")) ok = r.vec("offset", frame.offset);
        if (ok && r.has("sourceSize")) ok = r.size("sourceSize", frame.originalSize);
        frame.rotated = format == 2 && r.flag("rotated");
    }
    if (!ok) {
        error = r.error;
        return false;
    }
    if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) {
        frame.originalSize = frame.rect.size;
    }
    return true;
}

bool fitsTexture(const SpriteFrame& f) {
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && w > 0 && h > 0 &&
           f.rect.origin.x + w <= static_cast<float>(f.texture->getPixelsWide()) &&
           f.rect.origin.y + h <= static_cast<float>(f.texture->getPixelsHigh());
}

// The root dictionary of a property list, or a null node.
pugi::xml_node rootDict(const pugi::xml_document& doc) {
    const pugi::xml_node plist = doc.child("plist");
    return plist ? plist.child("dict") : doc.child("dict");
}

}  // namespace

SpriteFrame SpriteFrame::whole(std::shared_ptr<Texture> texture) {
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

bool SpriteFrameCache::fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) return fail("atlas not found: " + std::string(plistFile));
    const std::optional<std::string> text = files->getDataFromFile(path);
    if (!text) return fail("cannot read atlas " + path);

    pugi::xml_document doc;
    if (!doc.load_buffer(text->data(), text->size())) return fail("atlas " + path + " is not XML");
    const pugi::xml_node metadata = valueOf(rootDict(doc), "metadata");
    std::string image = isDict(metadata) ? valueOf(metadata, "textureFileName").text().get() : "";
    if (image.empty()) image = std::filesystem::path(path).replace_extension(".png").filename().string();
    // The image is named relative to the atlas.
    const std::string imagePath = (std::filesystem::path(path).parent_path() / image).string();
    auto texture = TextureCache::getInstance()->addImage(imagePath);
    if (!texture) return fail("atlas " + path + ": " + TextureCache::getInstance()->getLastError());
    if (!addSpriteFramesWithData(*text, std::move(texture))) {
        return fail("atlas " + path + ": " + lastError_);
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithData(std::string_view plistText,
                                               std::shared_ptr<Texture> texture) {
    if (!texture) return fail("no texture for the atlas");
    pugi::xml_document doc;
    if (!doc.load_buffer(plistText.data(), plistText.size())) return fail("not XML");
    const pugi::xml_node root = rootDict(doc);
    if (!isDict(root)) return fail("no top-level dictionary");
    const pugi::xml_node frames = valueOf(root, "frames");
    if (!isDict(frames)) return fail("no 'frames' dictionary");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    const int format = isDict(metadata) ? valueOf(metadata, "format").text().as_int(0) : 0;
    if (format < 0 || format > 3) return fail("unknown format " + std::to_string(format));

    std::vector<std::pair<std::string, SpriteFrame>> read;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.text().get();
        const pugi::xml_node dict = key.next_sibling();
        if (name.empty() || !isDict(dict)) return fail("frame '" + name + "' is not a dictionary");
        SpriteFrame frame;
        frame.texture = texture;
        std::string why;
        if (!readFrame(dict, format, frame, why)) return fail("frame '" + name + "': " + why);
        if (!fitsTexture(frame)) return fail("frame '" + name + "' lies outside its texture");
        read.emplace_back(name, std::move(frame));
    }
    for (auto& [name, frame] : read) frames_.insert_or_assign(name, std::move(frame));
    lastError_.clear();
    return true;
}

void SpriteFrameCache::addSpriteFrame(std::string name, SpriteFrame frame) {
    if (name.empty() || !frame.texture) return;
    frames_.insert_or_assign(std::move(name), std::move(frame));
}

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeSpriteFrames() { frames_.clear(); }

}  // namespace engine
