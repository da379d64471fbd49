// SdlRenderer: the Renderer backend over an SDL_Renderer (hardware or software), drawing
// geometry with SDL_RenderGeometry and keeping one SDL texture per engine texture.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/renderer.h"
#include "engine/sdl/quad_clip.h"
#include "engine/sdl/view_mapping.h"
#include "engine/texture.h"

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // Takes ownership of `native`. Empty handle for a null renderer.
    static std::unique_ptr<SdlRenderer> create(SDL_Renderer* native, Size design);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void setClipRect(std::optional<Rect> designRect) override;
    std::optional<Rect> getClipRect() const override { return clip_; }
    Rect getViewRect() const override;
    float getPixelScale() const override { return std::max(mapping_.scaleX(), mapping_.scaleY()); }
    void clear(Color4B color) override;
    void prepare(const Texture& texture) override;
    void present() override;
    bool clipsExactly(const Texture* texture, std::span<const Vertex> vertices) const override;
    void presentAreas(std::span<const Rect> areas) override;
    // The software renderer draws into a surface that is never swapped.
    bool keepsFrame() const override { return software_; }

    // Re-reads the output size after the window changed; the design space keeps its shape.
    void updateOutputSize();
    // The colour of the bars beside the design area when the output has another shape.
    void setBarColor(Color4B color) { barColor_ = color; }
    const ViewMapping& getMapping() const { return mapping_; }
    SDL_Renderer* getNative() const { return native_; }
    bool isSoftware() const { return software_; }

  private:
    // The most bytes of canvas texels swapped to the texture's byte order in one go.
    static constexpr size_t kCopyBandBytes = 64 * 1024;

    SdlRenderer(SDL_Renderer* native, Size design);
    Color4B barColor_{0, 0, 0, 255};
    SDL_Texture* textureFor(const Texture& texture);
    SDL_Texture* upload(const Texture& texture);
    SDL_Texture* decodeInPlace(const Texture& texture);
    SDL_Texture* createCanvas(const Texture& texture);
    struct Uploaded;
    // Brings the copy of a canvas up to its version.
    void copyChanges(const Texture& texture, Uploaded& uploaded);
    // Copies a rectangle of the texture's pixels, in the byte order of `native`.
    void copyTexels(const Texture& texture, SDL_Texture* native, const Texture::TexelRect& r);
    // Draws the four snapped vertices as a filled rectangle when they are one; false otherwise.
    bool fillAsRect(std::span<const Vertex> vertices);
    void applyClip();
    void dropDeadTextures();

    struct Uploaded {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;
        uint64_t version = 0;  // of a canvas, when it was last copied
    };

    SDL_Renderer* native_;
    ViewMapping mapping_;
    bool software_ = false;
    bool outputIsBgra_ = false;  // the window's pixels are B, G, R, (A) bytes
    std::optional<Rect> clip_;
    bool clipEmpty_ = false;
    PixelBox visibleBox_{};  // the clip within the output, in pixels
    std::map<uint64_t, Uploaded> textures_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> scratchIndices_;
    std::vector<uint8_t> scratchTexels_;
};

}  // namespace engine
