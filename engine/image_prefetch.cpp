// ImagePrefetch: one worker per file (only the first screen's few pictures are prefetched).
#include "engine/image_prefetch.h"

#include <utility>

#include "engine/image_file.h"

namespace engine {
namespace {

// Decodes PNG files on worker threads ahead of need and hands each picture over once. After start,
// take waits for that path's worker and removes the entry, so a second take finds nothing. A
// failed decode gives the same nullopt as a path that was not started.
std::optional<Texture::Pixels> decodeBgra(const std::string& path) {
    const Result<PixelSize> size = readPngSize(path);
    if (!size) return std::nullopt;
    Result<Texture::Pixels> pixels =
        decodePngFile(path, size->width, size->height, Texture::ByteOrder::Bgra);
    if (!pixels) return std::nullopt;
    return std::move(pixels).value();
}

}  // namespace

ImagePrefetch* ImagePrefetch::getInstance() {
    static ImagePrefetch instance;
    return &instance;
}

ImagePrefetch::~ImagePrefetch() {
    clear();
}

void ImagePrefetch::start(const std::vector<std::string>& fullPaths) {
    for (const std::string& path : fullPaths) {
        if (path.empty() || pending_.count(path)) continue;
        // With std::launch::async the decode begins at once; a deferred one would run inside take.
        pending_.emplace(path, std::async(std::launch::async, decodeBgra, path));
    }
}

std::optional<Texture::Pixels> ImagePrefetch::take(const std::string& fullPath,
                                                   Texture::ByteOrder order) {
    auto it = pending_.find(fullPath);
    if (it == pending_.end()) return std::nullopt;
    std::optional<Texture::Pixels> pixels = it->second.get();
    pending_.erase(it);
    if (pixels && order == Texture::ByteOrder::Rgba) {
        for (size_t i = 0; i + 3 < pixels->rgba.size(); i += 4) {
            std::swap(pixels->rgba[i], pixels->rgba[i + 2]);
        }
    }
    return pixels;
}

void ImagePrefetch::clear() {
    // Futures from std::async wait in their destructors, so this blocks until the running decodes
    // end.
    pending_.clear();
}

}  // namespace engine
