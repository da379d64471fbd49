// TextureCache: image files decoded once and shared by every sprite that shows them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "engine/texture.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache* getInstance();

    // A packaged file name or a full path. Fails when the file is missing or not an image.
    Result<std::shared_ptr<Texture>> addImage(std::string_view file);
    // The texture already loaded for this file, or an empty handle.
    std::shared_ptr<Texture> getTextureForKey(std::string_view file) const;
    void removeTextureForKey(std::string_view file);
    // Drops every texture nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Starts decoding these PNG files on worker threads; the first texture made from one of
    // them takes the decoded pixels instead of reading the file. For the first screen, while
    // the window system starts.
    void prefetch(const std::vector<std::string>& files);
    void forEachTexture(const std::function<void(const Texture&)>& visit) const;

  private:
    TextureCache() = default;
    std::string resolve(std::string_view file) const;

    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace engine
