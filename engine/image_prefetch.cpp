// ImagePrefetch: one worker per file (only the first screen's few pictures are prefetched).
#include "engine/image_prefetch.h"

#include <cstring>

#include "engine/image_file.h"

namespace engine {
namespace {

Texture::Pixels decodeBgra(const std::string& path) {
    Texture::Pixels out;
    int width = 0, height = 0;
    if (!readPngSize(path, width, height)) return out;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    if (!decodePngInto(path, width, height, bgra.data(), width * 4, Texture::ByteOrder::Bgra)) {
        return out;
    }
    return {width, height, std::move(bgra)};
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
        pending_.emplace(path, std::async(std::launch::async, decodeBgra, path));
    }
}

bool ImagePrefetch::takeInto(const std::string& fullPath, int width, int height, uint8_t* pixels,
                             int pitch, Texture::ByteOrder order) {
    auto it = pending_.find(fullPath);
    if (it == pending_.end()) return false;
    const Texture::Pixels decoded = it->second.get();
    pending_.erase(it);
    if (decoded.width != width || decoded.height != height || decoded.rgba.empty() || !pixels ||
        pitch < width * 4) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = decoded.rgba.data() + y * rowBytes;
        uint8_t* to = pixels + static_cast<size_t>(y) * pitch;
        if (order == Texture::ByteOrder::Bgra) {
            std::memcpy(to, from, rowBytes);
            continue;
        }
        for (size_t x = 0; x < rowBytes; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return true;
}

void ImagePrefetch::clear() {
    pending_.clear();
}

}  // namespace engine
