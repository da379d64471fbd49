// TextureCache: keyed by the resolved, normalised full path so two spellings of one file share a
// texture (a batch over "main.png" and the frames of "main.plist" must meet on one texture).
#include "engine/texture_cache.h"

#include <filesystem>

#include "engine/file_utils.h"
#include "engine/image_prefetch.h"

namespace engine {

// Loads images on demand and hands out shared handles from one map, which keeps each texture alive
// until its entry is removed. Loading, lookup, removal and prefetch first pass the name through
// resolve, so the key is a path rather than the caller's spelling. Removing an entry drops only
// the map's handle: a sprite still holding the texture keeps it, and a later addImage creates
// another.
TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::resolve(std::string_view file) const {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return path;
    std::error_code ec;
    // The error_code form reports failure instead of throwing, and the found path then serves as
    // key. For example, "/res/a/../main.png" becomes "/res/main.png".
    const auto normal = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : normal.string();
}

Result<std::shared_ptr<Texture>> TextureCache::addImage(std::string_view file) {
    if (file.empty()) return fail("empty image name");
    const std::string path = resolve(file);
    if (path.empty()) return fail("image not found: " + std::string(file));
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    Result<std::shared_ptr<Texture>> texture = Texture::createFromFile(path);
    // Only successes are stored, so a failed file is tried again on the next call.
    if (texture) textures_.emplace(path, texture.value());
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(std::string_view file) const {
    auto it = textures_.find(resolve(file));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(std::string_view file) {
    textures_.erase(resolve(file));
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own handle.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::prefetch(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& file : files) {
        std::string path = resolve(file);
        if (!path.empty() && !textures_.count(path)) paths.push_back(std::move(path));
    }
    ImagePrefetch::getInstance()->start(paths);
}

void TextureCache::forEachTexture(const std::function<void(const Texture&)>& visit) const {
    for (const auto& entry : textures_) visit(*entry.second);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
