// SdlRenderer: the Renderer backend over an SDL_Renderer (hardware or software), drawing
// geometry with SDL_RenderGeometry and keeping one SDL texture per engine texture. On the
// software renderer, textured rectangles are copied as whole-pixel blits instead, from copies
// scaled once to the size they are drawn at. On GL the frame is drawn into a texture of the
// output's size that keeps it (a swapped back buffer does not), so a frame may redraw only what
// changed; each present copies that texture to the screen whole.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/renderer.h"
#include "engine/sdl/atlas_tiles.h"
#include "engine/sdl/quad_blit.h"
#include "engine/sdl/quad_clip.h"
#include "engine/sdl/scaled_copies.h"
#include "engine/sdl/view_mapping.h"
#include "engine/texture.h"

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // A quad drawn larger than this (in output pixels) is scaled by SDL as it is drawn rather
    // than kept as a scaled copy.
    static constexpr long kMaxScaledCopyPixels = 2'000'000;
    // A picture read from a file with at least this many texels (the atlas) is kept in tiles
    // on the software renderer, unpacked where drawn from (AtlasTiles), unless geometry other
    // than rectangle copies draws from it.
    static constexpr long kTiledTexels = 1'000'000;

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
    bool clipsExactly(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) const override;
    bool hides(const Texture* texture, std::span<const Vertex> vertices,
               std::span<const int> indices, const Rect& area) const override;
    void presentAreas(std::span<const Rect> areas) override;
    // The software renderer draws into a surface that is never swapped, GL into its scene
    // texture (where one could be made).
    bool keepsFrame() const override { return software_ || scene_; }

    // Re-reads the output size after the window changed; the design space keeps its shape.
    void updateOutputSize();
    // The colour of the bars beside the design area when the output has another shape.
    void setBarColor(Color4B color) { barColor_ = color; }
    // How the design space fills the output (the director's input mapping must use the same).
    void setViewFit(ViewFit fit);
    void setDesignSize(Size design) override;
    const ViewMapping& getMapping() const { return mapping_; }
    SDL_Renderer* getNative() const { return native_; }
    bool isSoftware() const { return software_; }
    // The software renderer's scaled copies (bytes held, how many).
    size_t getScaledCopyBytes() const { return scaledCopies_.getBytes(); }
    size_t getScaledCopyCount() const { return scaledCopies_.size(); }
    // Bytes of the tiles of large pictures unpacked so far.
    size_t getTileBytes() const;

  private:
    // The most bytes of canvas texels swapped to the texture's byte order in one go.
    static constexpr size_t kCopyBandBytes = 64 * 1024;

    SdlRenderer(SDL_Renderer* native, Size design);
    Color4B barColor_{0, 0, 0, 255};
    SDL_Texture* textureFor(const Texture& texture);
    // The tiles a large picture read from a file is kept in on the software renderer (read
    // from its file on first use); null for every other texture, and for one the file of which
    // cannot be read in rows.
    AtlasTiles* tilesFor(const Texture& texture);
    // True when the texture is known to have full alpha everywhere, so it is copied unblended.
    bool isOpaque(const Texture& texture) const;
    SDL_Texture* upload(const Texture& texture);
    SDL_Texture* decodeInPlace(const Texture& texture);
    // The same picture in the window's format without alpha (the old texture is destroyed), or
    // `native` itself where that cannot be made.
    SDL_Texture* inOpaqueFormat(SDL_Texture* native, int w, int h);
    SDL_Texture* createCanvas(const Texture& texture);
    struct Uploaded;
    // Brings the copy of a canvas up to its version.
    void copyChanges(const Texture& texture, Uploaded& uploaded);
    // Copies a rectangle of the texture's pixels, in the byte order of `native`.
    void copyTexels(const Texture& texture, SDL_Texture* native, const Texture::TexelRect& r);
    // Output pixels of the vertices (snapped to whole pixels on the software renderer).
    void toPixels(std::span<const Vertex> vertices, std::vector<SDL_Vertex>& out) const;
    // The blits that draw this call on the software renderer, from its pixel vertices; nullopt
    // when it is no list of blittable quads or a scaled copy would be too large.
    std::optional<std::vector<QuadBlit>> blitsFor(const Texture& texture,
                                                  const std::vector<SDL_Vertex>& pixels,
                                                  std::span<const int> indices,
                                                  std::vector<int>& order) const;
    // blitsFor of the call, remembered for the latest large call: the same call again (asked
    // about while a frame is recorded, drawn in each changed area, drawn again in a frame where
    // only something else changed) is planned once.
    const std::optional<std::vector<QuadBlit>>& plannedBlits(const Texture& texture,
                                                             std::span<const Vertex> vertices,
                                                             std::span<const int> indices) const;
    // Copies each blit one to one, from the texture or from its scaled copy; false (nothing
    // drawn) when a scaled copy cannot be made.
    bool drawBlits(const Texture& texture, const std::vector<QuadBlit>& blits);
    const ScaledCopies::Copy* scaledCopyFor(const Texture& texture, const QuadBlit& blit);
    // The copy of an earlier version of a canvas, scaled again only where the texels written
    // since reach (a cell of a board changed); null when there is none to bring up to date.
    const ScaledCopies::Copy* renewedCopy(const Texture& texture, const QuadBlit& blit,
                                          const ScaledCopies::Key& key);
    // The whole texture as a surface to scale from; locks `native` (unlock after) unless the
    // texture is a canvas, whose own pixels are used.
    SDL_Surface* sourceSurface(const Texture& texture, SDL_Texture*& locked);
    // Draws the four snapped vertices as a filled rectangle when they are one; false otherwise.
    bool fillAsRect(std::span<const Vertex> vertices);
    void applyClip();
    // The whole pixels a clip of `designRect` lets through.
    SDL_Rect clipPixels(const Rect& designRect) const;
    void dropDeadTextures();
    // Makes the GL scene texture at the output's size (none where targets are not supported or
    // it cannot be made: frames are then drawn whole) and draws into it.
    void makeScene(int w, int h);
    // Copies the scene texture to the screen and shows it.
    void showScene();

    struct Uploaded {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* native = nullptr;
        uint64_t version = 0;  // of a canvas, when it was last copied
        bool opaque = false;  // every texel has full alpha (an image read on the software renderer)
    };

    SDL_Renderer* native_;
    // GL only: what the frame is drawn into, of the output's size.
    SDL_Texture* scene_ = nullptr;
    int sceneW_ = 0;
    int sceneH_ = 0;
    ViewMapping mapping_;
    bool software_ = false;
    bool outputIsBgra_ = false;  // the window's pixels are B, G, R, (A) bytes
    // The window's format where it has no alpha (X, R, G, B or X, B, G, R): an opaque picture
    // in it is copied to the window by rows rather than pixel by pixel; 0 otherwise.
    Uint32 opaqueFormat_ = 0;
    std::optional<Rect> clip_;
    bool clipEmpty_ = false;
    PixelBox visibleBox_{};  // the clip within the output, in pixels
    std::map<uint64_t, Uploaded> textures_;
    struct Tiled {
        std::weak_ptr<const Texture> owner;
        std::unique_ptr<AtlasTiles> tiles;  // null: the file could not be read in rows
    };
    std::map<uint64_t, Tiled> tiled_;
    std::vector<AtlasTiles::Piece> pieces_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> scratchIndices_;
    // clipsExactly's own scratch, so asking allocates nothing once warm.
    mutable std::vector<SDL_Vertex> askedPixels_;
    mutable std::vector<int> askedOrder_;
    std::vector<uint8_t> scratchTexels_;
    // Calls with this many vertices or more are remembered by plannedBlits.
    static constexpr size_t kPlannedVertices = 64;
    struct Planned {
        uint64_t texture = 0;
        int texelsWide = 0, texelsHigh = 0;
        uint64_t mapping = 0;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::optional<std::vector<QuadBlit>> blits;
    };
    mutable Planned planned_;
    mutable std::optional<std::vector<QuadBlit>> smallPlan_;
    // Changes whenever the design space's pixels change, which changes every plan.
    uint64_t mappingVersion_ = 0;
    ScaledCopies scaledCopies_;
};

}  // namespace engine
