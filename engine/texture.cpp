// Texture: image files measured at once and decoded when first needed, or pixels in memory.
#include "engine/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/image_file.h"
#include "engine/image_prefetch.h"

namespace engine {
namespace {

// Atomic, so textures created on different threads still get different ids. Ids count up from 1
// and are not handed out again when a texture dies.
std::atomic<uint64_t> nextTextureId{1};

}  // namespace

// Members are initialised in the order the class declares them, so the width and height are read
// before the pixels are moved from.
Texture::Texture(Pixels pixels, std::string path)
    : id_(nextTextureId++),
      width_(pixels.width),
      height_(pixels.height),
      path_(std::move(path)),
      pixels_(std::make_unique<Pixels>(std::move(pixels))) {}

Texture::Texture(int width, int height, std::string path)
    : id_(nextTextureId++), width_(width), height_(height), path_(std::move(path)) {}

Result<std::shared_ptr<Texture>> Texture::createFromFile(const std::string& fullPath) {
    if (fullPath.empty()) return fail("empty image path");
    // A failure here is not yet an error: the file may be a WebP, so the full decoder gets its
    // turn and its message is the one reported.
    if (const Result<PixelSize> size = readPngSize(fullPath)) {
        return std::shared_ptr<Texture>(new Texture(size->width, size->height, fullPath));
    }
    Result<Pixels> pixels = decodeImageFile(fullPath);
    if (!pixels) return fail(pixels.error());
    return std::shared_ptr<Texture>(new Texture(std::move(pixels).value(), fullPath));
}

Result<std::shared_ptr<Texture>> Texture::createFromPixels(Pixels pixels) {
    // The sign is checked first because a negative size would wrap when converted. The product is
    // formed in size_t, as 40000 x 40000 x 4 is 6.4 billion bytes, too many for a 32-bit int.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        return fail("pixel buffer does not match its size");
    }
    return std::shared_ptr<Texture>(new Texture(std::move(pixels), {}));
}

Result<std::shared_ptr<Texture>> Texture::createCanvas(int width, int height) {
    if (width < 1 || height < 1) return fail("a canvas must be at least 1 x 1");
    Pixels clear{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    // The empty path marks the pixels as not reloadable, so releasePixelsIfReloadable keeps the
    // only copy of what was painted.
    std::shared_ptr<Texture> texture(new Texture(std::move(clear), {}));
    texture->canvas_ = true;
    return texture;
}

Status Texture::writePixels(const Patch& patch) {
    const Pixels& p = patch.pixels;
    if (!canvas_ || !pixels_) return fail("only a canvas takes written pixels");
    if (patch.x < 0 || patch.y < 0 || p.width < 1 || p.height < 1 || patch.x + p.width > width_ ||
        patch.y + p.height > height_) {
        return fail("the rectangle does not lie inside the canvas");
    }
    if (p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4) {
        return fail("pixel buffer does not match its size");
    }
    const size_t rowBytes = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y) {
        // Both buffers are addressed in bytes, each with its own row length. On a canvas 100
        // texels wide, row 2 of a patch at (10, 5) lands at ((5 + 2) * 100 + 10) * 4 = 2840.
        std::memcpy(
            pixels_->rgba.data() + (static_cast<size_t>(patch.y + y) * width_ + patch.x) * 4,
            p.rgba.data() + y * rowBytes, rowBytes);
    }
    // Raised only once the texels are in place, so a refused patch changes neither the version nor
    // the log. Every write logs one entry, which keeps the logged versions consecutive.
    ++version_;
    // A backend further behind than the log reaches copies everything.
    if (changes_.size() == kChangeLog) changes_.erase(changes_.begin());
    changes_.emplace_back(version_, TexelRect{patch.x, patch.y, p.width, p.height});
    return {};
}

std::optional<Texture::TexelRect> Texture::changedSince(uint64_t version) const {
    if (version >= version_) return TexelRect{};
    // The log must still hold the write right after `version`. At version 70 it holds writes 7 to
    // 70: a backend at 6 gets a rectangle, while one at 5 has missed write 6 and gets nullopt.
    if (changes_.empty() || changes_.front().first > version + 1) return std::nullopt;
    // Starts as an inside-out box that the first newer write replaces; at least one exists, since
    // `version` is behind. The result bounds all newer writes and may take in unchanged texels
    // between them.
    int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
    for (const auto& [made, r] : changes_) {
        if (made <= version) continue;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    return TexelRect{x0, y0, x1 - x0, y1 - y0};
}

Result<const Texture::Pixels*> Texture::pixelsForUpload() const {
    if (pixels_) return pixels_.get();
    // Filled apart from pixels_, so a failed decode leaves the texture without a memory copy and a
    // later call tries again.
    auto reloaded = std::make_unique<Pixels>();
    // A prefetched image is used only if its size matches the one measured at creation; otherwise
    // the file is decoded here.
    if (auto prefetched = ImagePrefetch::getInstance()->take(path_, ByteOrder::Rgba);
        prefetched && prefetched->width == width_ && prefetched->height == height_) {
        *reloaded = std::move(*prefetched);
    } else if (Result<Pixels> decoded = decodeImageFile(path_)) {
        *reloaded = std::move(decoded).value();
    } else {
        return fail(decoded.error());
    }
    pixels_ = std::move(reloaded);
    return pixels_.get();
}

Status Texture::decodeFileInto(uint8_t* pixels, int pitch, ByteOrder order) const {
    if (!pixels || pitch < width_ * 4) return fail("no room for the pixels of '" + path_ + "'");
    if (auto prefetched = ImagePrefetch::getInstance()->take(path_, order);
        prefetched && prefetched->width == width_ && prefetched->height == height_) {
        const size_t rowBytes = static_cast<size_t>(width_) * 4;
        // Copied row by row because the target's rows may be further apart than the image's are
        // long. The texture's own memory copy is neither used nor filled.
        for (int y = 0; y < height_; ++y) {
            std::memcpy(pixels + static_cast<size_t>(y) * pitch,
                        prefetched->rgba.data() + y * rowBytes, rowBytes);
        }
        return {};
    }
    return decodePngInto(path_, width_, height_, pixels, pitch, order);
}

// Results come in the order of the rectangles, and one bad rectangle fails the whole request.
Result<std::vector<Texture::Pixels>> Texture::readRects(std::span<const TexelRect> rects) const {
    if (!pixels_) return decodeImageRects(path_, width_, height_, rects);
    std::vector<Pixels> out;
    for (const TexelRect& r : rects) {
        if (!liesInside(r, width_, height_)) return fail("a rectangle leaves the texture");
        out.push_back(cropPixels(*pixels_, r));
    }
    return out;
}

// Ends the life of any pointer pixelsForUpload returned for a texture with a path, so a backend
// must have finished its upload first.
void Texture::releasePixelsIfReloadable() const {
    if (!path_.empty()) pixels_.reset();
}

}  // namespace engine
