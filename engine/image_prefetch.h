// ImagePrefetch: PNG files decoded on worker threads while the window system starts, so that
// the first screen's pictures are ready when it is first drawn. Used from the main thread only;
// the workers touch nothing but their own file and buffer.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace engine {

class ImagePrefetch {
  public:
    static ImagePrefetch* getInstance();

    // Starts decoding each PNG file (full, normalised paths as the texture cache keys them).
    // A file already being decoded is not started twice.
    void start(const std::vector<std::string>& fullPaths);
    // When `fullPath` was started: waits for it and hands over its pixels in `order`,
    // forgetting it. Nothing when it was not started or could not be decoded; the caller then
    // decodes the file itself.
    std::optional<Texture::Pixels> take(const std::string& fullPath, Texture::ByteOrder order);
    // Waits for the workers and drops every result nobody took.
    void clear();

  private:
    ImagePrefetch() = default;
    ~ImagePrefetch();

    // Decoded in BGRA, the byte order of a usual window.
    std::map<std::string, std::future<std::optional<Texture::Pixels>>> pending_;
};

}  // namespace engine
