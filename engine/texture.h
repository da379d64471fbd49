// Texture: an RGBA image, uploaded to the renderer that first draws it. A PNG file is decoded
// only when it is first needed. Textures are shared (std::shared_ptr); each has a serial id by
// which backends key their own copies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/result.h"
#include "engine/types.h"

namespace engine {

class Texture : public std::enable_shared_from_this<Texture> {
  public:
    // Straight (not premultiplied) RGBA, 4 bytes per pixel, rows top to bottom.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // A PNG or WebP file (a full path). A PNG is only checked and measured here and decoded on
    // first use; a WebP is decoded now. Fails when the file cannot be read.
    static Result<std::shared_ptr<Texture>> createFromFile(const std::string& fullPath);
    // Takes the pixels; fails when the sizes do not match the data.
    static Result<std::shared_ptr<Texture>> createFromPixels(Pixels pixels);
    // A picture the program paints in rectangles (writePixels), kept in memory so that every
    // backend can copy what changed since it last looked. Transparent until written. Fails for a
    // size below 1.
    static Result<std::shared_ptr<Texture>> createCanvas(int width, int height);

    uint64_t getId() const { return id_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    const std::string& getPath() const { return path_; }
    // Smooth (linear) sampling when scaled; on by default.
    void setSmooth(bool on) { smooth_ = on; }
    bool isSmooth() const { return smooth_; }

    // For backends: the pixels to upload. A texture read from a file may have dropped them after
    // an upload; they are then decoded again, which may fail.
    Result<const Pixels*> pixelsForUpload() const;
    // For backends, after an upload: frees the memory copy when it can be read again from file.
    void releasePixelsIfReloadable() const;
    // For backends: true when no memory copy is held, so the image must come from its file.
    bool isOnlyInFile() const { return !pixels_ && !path_.empty(); }
    enum class ByteOrder { Rgba, Bgra };
    // For backends: decodes a PNG file straight into `pixels` (straight alpha, 4 bytes a pixel in
    // the given order, rows `pitch` bytes apart), sparing a memory copy. Fails when the file is
    // no PNG or cannot be decoded.
    Status decodeFileInto(uint8_t* pixels, int pitch, ByteOrder order = ByteOrder::Rgba) const;

    // A rectangle of new pixels for a canvas, in texels from the top left.
    struct Patch {
        int x = 0;
        int y = 0;
        Pixels pixels;
    };
    bool isCanvas() const { return canvas_; }
    // Changes with every writePixels, so the look of a canvas can be compared between frames.
    uint64_t getVersion() const { return version_; }
    // Every texel is opaque, so a backend may copy the texture instead of blending it.
    void setOpaque(bool on) { opaque_ = on; }
    bool isOpaque() const { return opaque_; }
    // Replaces a rectangle of a canvas; a backend copies it when it next draws or prepares the
    // texture. Fails (nothing changed) for a texture that is no canvas or a rectangle not wholly
    // inside it.
    Status writePixels(const Patch& patch);
    // For backends: the texels written since `version` (a value getVersion() gave), as one
    // rectangle, empty when none; nullopt when that is no longer known (copy them all).
    struct TexelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<TexelRect> changedSince(uint64_t version) const;

    // Copies of these rectangles of the image (texels from the top left), from the memory copy
    // when there is one, else read from the file without decoding the rest of it. For a part of
    // a large image, such as a few frames of an atlas. Fails for a rectangle not wholly inside
    // the image or a file that cannot be decoded.
    Result<std::vector<Pixels>> readRects(std::span<const TexelRect> rects) const;

  private:
    static constexpr size_t kChangeLog = 64;

    Texture(Pixels pixels, std::string path);
    Texture(int width, int height, std::string path);

    uint64_t id_;
    int width_;
    int height_;
    std::string path_;
    bool smooth_ = true;
    mutable std::unique_ptr<Pixels> pixels_;
    bool canvas_ = false;
    uint64_t version_ = 0;
    bool opaque_ = false;
    // The rectangles of the latest writes, by the version each made.
    std::vector<std::pair<uint64_t, TexelRect>> changes_;
};

}  // namespace engine
