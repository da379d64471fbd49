// SdlRenderer: maps design-space vertices to output pixels, uploads textures on first use and
// releases them with the renderer (or when their engine texture goes away).
#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sdl/linear_stretch.h"
#include "engine/sdl/quad_clip.h"
#include "engine/sdl/scaled_copy.h"
#include "engine/texture.h"

namespace engine {
namespace {

// The rectangle that four snapped vertices of one colour are the corners of; nullopt when they
// are no such thing.
std::optional<SDL_FRect> plainRect(const std::vector<SDL_Vertex>& pixels,
                                   std::span<const Vertex> vertices) {
    if (pixels.size() != 4 || vertices.size() != 4) return std::nullopt;
    float x0 = pixels[0].position.x, x1 = x0, y0 = pixels[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : pixels) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    for (size_t i = 0; i < 4; ++i) {
        const SDL_Vertex& v = pixels[i];
        const bool corner = (v.position.x == x0 || v.position.x == x1) &&
                            (v.position.y == y0 || v.position.y == y1);
        const Color4B& c = vertices[i].color;
        const Color4B& first = vertices[0].color;
        if (!corner || c.r != first.r || c.g != first.g || c.b != first.b || c.a != first.a) {
            return std::nullopt;
        }
    }
    // Four corners of a rectangle: no two vertices may share both coordinates.
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j) {
            if (pixels[i].position.x == pixels[j].position.x &&
                pixels[i].position.y == pixels[j].position.y) {
                return std::nullopt;
            }
        }
    }
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

// True when the two blits are drawn from one scaled copy: the same texels at the same size.
bool sameCopy(const QuadBlit& a, const QuadBlit& b) {
    return a.source.x == b.source.x && a.source.y == b.source.y && a.source.w == b.source.w &&
           a.source.h == b.source.h && a.target.w == b.target.w && a.target.h == b.target.h &&
           a.orientation == b.orientation;
}

}  // namespace

// Draws design-space triangles through an SDL renderer it owns, with shortcuts when that is the
// software one. A draw turns vertices into pixels, tries a rectangle fill for untextured quads or
// whole-pixel blits for textured ones, and otherwise goes to SDL_RenderGeometry. SDL textures are
// cached by texture id, canvases are brought up to date by version, and blits at another size draw
// from the scaled copies. After the output changes size updateOutputSize has to run, since the
// mapping, the clip and the visible box follow from it. Presenting also destroys textures whose
// owner is gone.
std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Renderer* native, Size design) {
    if (!native || design.width <= 0 || design.height <= 0) return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(native, design));
}

SdlRenderer::SdlRenderer(SDL_Renderer* native, Size design) : native_(native) {
    // Set before updateOutputSize below, which works out the clip through this mapping.
    mapping_.design = design;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(native_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // A renderer without a window, such as one drawing to a surface, skips this and keeps the
    // members' initial values.
    if (SDL_Window* window = SDL_RenderGetWindow(native_)) {
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        outputIsBgra_ = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        // Only these two 32-bit formats without alpha are taken as the opaque format; with other
        // windows opaque textures keep their alpha format.
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888) {
            opaqueFormat_ = format;
        }
    }
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
    updateOutputSize();
}

SdlRenderer::~SdlRenderer() {
    scaledCopies_.clear();
    tiled_.clear();
    for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.native);
    if (scene_) SDL_DestroyTexture(scene_);
    SDL_DestroyRenderer(native_);
}

void SdlRenderer::setViewFit(ViewFit fit) {
    mapping_.fit = fit;
    ++mappingVersion_;
    applyClip();
}

void SdlRenderer::setDesignSize(Size design) {
    if (!(design.width > 0) || !(design.height > 0) || design == mapping_.design) return;
    mapping_.design = design;
    ++mappingVersion_;
    applyClip();
}

void SdlRenderer::updateOutputSize() {
    int w = 0, h = 0;
    // The screen's own size: the scene texture, while drawn into, would answer for itself.
    if (scene_) SDL_SetRenderTarget(native_, nullptr);
    SDL_GetRendererOutputSize(native_, &w, &h);
    mapping_.pixels = {static_cast<float>(w), static_cast<float>(h)};
    ++mappingVersion_;
    if (!software_) makeScene(w, h);
    applyClip();
}

void SdlRenderer::makeScene(int w, int h) {
    if (scene_ && w == sceneW_ && h == sceneH_) {
        SDL_SetRenderTarget(native_, scene_);
        return;
    }
    if (scene_) SDL_DestroyTexture(scene_);
    scene_ = nullptr;
    if (w < 1 || h < 1 || !SDL_RenderTargetSupported(native_)) return;
    scene_ = SDL_CreateTexture(native_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (scene_ && SDL_SetRenderTarget(native_, scene_) != 0) {
        SDL_DestroyTexture(scene_);
        scene_ = nullptr;
    }
    if (!scene_) return;
    // Copied to the screen one texel to one pixel, replacing what was there.
    SDL_SetTextureBlendMode(scene_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(scene_, SDL_ScaleModeNearest);
    sceneW_ = w;
    sceneH_ = h;
}

void SdlRenderer::showScene() {
    SDL_SetRenderTarget(native_, nullptr);
    SDL_RenderCopy(native_, scene_, nullptr, nullptr);
    SDL_RenderPresent(native_);
    // Drawing into the scene again starts with no clip: the one in force is set again.
    SDL_SetRenderTarget(native_, scene_);
    applyClip();
}

Rect SdlRenderer::getViewRect() const {
    return {0, 0, mapping_.design.width, mapping_.design.height};
}

// Returns the cached SDL texture, first bringing a canvas up to the current version. Null means it
// could not be made; nothing is cached then, so the next draw tries again.
SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    if (auto it = textures_.find(texture.getId()); it != textures_.end()) {
        Uploaded& uploaded = it->second;
        if (texture.isCanvas() && uploaded.version != texture.getVersion()) {
            copyChanges(texture, uploaded);
        }
        return uploaded.native;
    }
    // decodeInPlace returns null on failure, and the texture then takes the ordinary route below.
    SDL_Texture* native = software_ && texture.isOnlyInFile() ? decodeInPlace(texture) : nullptr;
    if (!native) native = texture.isCanvas() ? createCanvas(texture) : upload(texture);
    if (!native) return nullptr;
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native,
                            texture.isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // A picture with no transparent texel is copied row by row instead of blended per pixel.
    bool opaque = false;
    void* pixels = nullptr;
    int pitch = 0;
    // Canvases are left out: their SDL textures are static, which cannot be locked, and their
    // pixels may change after this one scan.
    if (software_ && !texture.isCanvas() &&
        SDL_LockTexture(native, nullptr, &pixels, &pitch) == 0) {
        opaque = everyPixelOpaque(static_cast<const uint8_t*>(pixels), pitch,
                                  texture.getPixelsWide(), texture.getPixelsHigh());
        SDL_UnlockTexture(native);
    }
    // The call may destroy the texture it is given and return another, so the result has to
    // replace `native` before it is cached.
    if (opaque) native = inOpaqueFormat(native, texture.getPixelsWide(), texture.getPixelsHigh());
    // The weak pointer does not keep the engine texture alive; its expiry is how dropDeadTextures
    // knows to destroy the SDL one.
    textures_[texture.getId()] = {texture.weak_from_this(), native, texture.getVersion(), opaque};
    return native;
}

// Takes over `native` and returns the texture to use from now on. On success the old one is
// destroyed; when the formats do not pair up or SDL fails, the old one comes back unchanged.
SDL_Texture* SdlRenderer::inOpaqueFormat(SDL_Texture* native, int w, int h) {
    Uint32 format = 0;
    SDL_QueryTexture(native, &format, nullptr, nullptr, nullptr);
    // Only a change of name: the bytes stay as they are.
    const bool sameBytes =
        (format == SDL_PIXELFORMAT_BGRA32 && opaqueFormat_ == SDL_PIXELFORMAT_RGB888) ||
        (format == SDL_PIXELFORMAT_RGBA32 && opaqueFormat_ == SDL_PIXELFORMAT_BGR888);
    if (!sameBytes) return native;
    SDL_Texture* renamed =
        SDL_CreateTexture(native_, opaqueFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
    void *from = nullptr, *to = nullptr;
    int fromPitch = 0, toPitch = 0;
    if (!renamed || SDL_LockTexture(native, nullptr, &from, &fromPitch) != 0) {
        if (renamed) SDL_DestroyTexture(renamed);
        return native;
    }
    if (SDL_LockTexture(renamed, nullptr, &to, &toPitch) != 0) {
        SDL_UnlockTexture(native);
        SDL_DestroyTexture(renamed);
        return native;
    }
    // Row by row, because the two textures may have different pitches.
    for (int y = 0; y < h; ++y) {
        std::copy_n(static_cast<const uint8_t*>(from) + static_cast<ptrdiff_t>(y) * fromPitch,
                    static_cast<size_t>(w) * 4,
                    static_cast<uint8_t*>(to) + static_cast<ptrdiff_t>(y) * toPitch);
    }
    SDL_UnlockTexture(renamed);
    SDL_UnlockTexture(native);
    // The replacement has to carry over the modes textureFor has already set; the starting values
    // stand in if SDL cannot report them.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_GetTextureBlendMode(native, &blend);
    SDL_GetTextureScaleMode(native, &scale);
    SDL_SetTextureBlendMode(renamed, blend);
    SDL_SetTextureScaleMode(renamed, scale);
    SDL_DestroyTexture(native);
    return renamed;
}

AtlasTiles* SdlRenderer::tilesFor(const Texture& texture) {
    if (!software_ || texture.isCanvas()) return nullptr;
    if (const auto it = tiled_.find(texture.getId()); it != tiled_.end()) {
        return it->second.tiles.get();
    }
    const long texels = static_cast<long>(texture.getPixelsWide()) * texture.getPixelsHigh();
    if (!texture.isOnlyInFile() || texels < kTiledTexels || textures_.count(texture.getId())) {
        return nullptr;
    }
    auto tiles = AtlasTiles::read(native_, texture,
                                  outputIsBgra_ ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
    AtlasTiles* kept = tiles.get();
    tiled_[texture.getId()] = {texture.weak_from_this(), std::move(tiles)};
    return kept;
}

size_t SdlRenderer::getTileBytes() const {
    size_t bytes = 0;
    for (const auto& [id, entry] : tiled_) {
        if (entry.tiles) bytes += entry.tiles->getUnpackedBytes();
    }
    return bytes;
}

// Either the engine texture says so itself or the scan made at upload found it; a texture not
// uploaded yet counts as not opaque by the second test.
bool SdlRenderer::isOpaque(const Texture& texture) const {
    if (texture.isOpaque()) return true;
    const auto it = textures_.find(texture.getId());
    return it != textures_.end() && it->second.opaque;
}

SDL_Texture* SdlRenderer::upload(const Texture& texture) {
    const Texture::Pixels* pixels = texture.pixelsForUpload();
    if (!pixels) return nullptr;
    // The software renderer's streaming textures can be locked, to scale copies from.
    SDL_Texture* native =
        SDL_CreateTexture(native_, SDL_PIXELFORMAT_RGBA32,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          pixels->width, pixels->height);
    if (!native) return nullptr;
    SDL_UpdateTexture(native, nullptr, pixels->rgba.data(), pixels->width * 4);
    // Only after SDL_UpdateTexture has copied the texels, since `pixels` may be gone once they are
    // released.
    texture.releasePixelsIfReloadable();
    return native;
}

SDL_Texture* SdlRenderer::createCanvas(const Texture& texture) {
    // In the window's byte order on the software renderer, which then copies rows unconverted.
    const bool bgra = software_ && outputIsBgra_;
    SDL_Texture* native = SDL_CreateTexture(
        native_, bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
        texture.getPixelsWide(), texture.getPixelsHigh());
    if (!native) return nullptr;
    copyTexels(texture, native, {0, 0, texture.getPixelsWide(), texture.getPixelsHigh()});
    return native;
}

// Copies just the rectangle changed since the uploaded version, or the whole canvas when
// changedSince gives no rectangle. The version is stored last, so the next call measures its
// changes from this copy.
void SdlRenderer::copyChanges(const Texture& texture, Uploaded& uploaded) {
    const auto changed = texture.changedSince(uploaded.version);
    copyTexels(texture, uploaded.native,
               changed.value_or(
                   Texture::TexelRect{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()}));
    uploaded.version = texture.getVersion();
}

void SdlRenderer::copyTexels(const Texture& texture, SDL_Texture* native,
                             const Texture::TexelRect& r) {
    const Texture::Pixels* pixels = texture.pixelsForUpload();
    // An empty rectangle has to stop here: a width of 0 would make rowBytes 0 and the band
    // computation below divide by it.
    if (!pixels || r.width < 1 || r.height < 1) return;
    Uint32 format = 0;
    SDL_QueryTexture(native, &format, nullptr, nullptr, nullptr);
    const size_t rowBytes = static_cast<size_t>(r.width) * 4;
    const int pitch = pixels->width * 4;
    // Address of the rectangle's first texel: at x 2, y 3 in a canvas 100 wide it is (3 * 100 + 2)
    // * 4 = 1208 bytes in. The pitch stays that of the whole canvas, so stepping by it lands on
    // the same column one row down.
    const uint8_t* first =
        pixels->rgba.data() + (static_cast<size_t>(r.y) * pixels->width + r.x) * 4;
    if (format != SDL_PIXELFORMAT_BGRA32) {
        const SDL_Rect rect{r.x, r.y, r.width, r.height};
        SDL_UpdateTexture(native, &rect, first, pitch);
        return;
    }
    // Swapped to BGRA a band of rows at a time, so the scratch stays small however large the
    // rectangle (the first copy of a canvas is all of it).
    const int bandRows = std::clamp(static_cast<int>(kCopyBandBytes / rowBytes), 1, r.height);
    scratchTexels_.resize(rowBytes * bandRows);
    // With a height of 10 and bands of 4 rows, the passes copy 4, 4 and 2 rows.
    for (int y0 = 0; y0 < r.height; y0 += bandRows) {
        const int rows = std::min(bandRows, r.height - y0);
        for (int y = 0; y < rows; ++y) {
            std::copy_n(first + static_cast<size_t>(y0 + y) * pitch, rowBytes,
                        scratchTexels_.data() + y * rowBytes);
        }
        const size_t bytes = rowBytes * rows;
        for (size_t i = 0; i + 3 < bytes; i += 4) {
            std::swap(scratchTexels_[i], scratchTexels_[i + 2]);
        }
        const SDL_Rect band{r.x, r.y + y0, r.width, rows};
        SDL_UpdateTexture(native, &band, scratchTexels_.data(), static_cast<int>(rowBytes));
    }
}

// Returns null when the texture cannot be created or locked or the file does not decode; a partly
// written texture is destroyed, never returned.
SDL_Texture* SdlRenderer::decodeInPlace(const Texture& texture) {
    // The software renderer's streaming texture is a plain surface that locking hands out, so
    // the file can be decoded into it without a copy in between, in the byte order of the
    // output where that is BGRA (a usual window), for which SDL blends fastest.
    const bool bgra = outputIsBgra_;
    SDL_Texture* native = SDL_CreateTexture(
        native_, bgra ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32,
        SDL_TEXTUREACCESS_STREAMING, texture.getPixelsWide(), texture.getPixelsHigh());
    if (!native) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(native, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        ok = texture
                 .decodeFileInto(static_cast<uint8_t*>(pixels), pitch,
                                 bgra ? Texture::ByteOrder::Bgra : Texture::ByteOrder::Rgba)
                 .ok();
        SDL_UnlockTexture(native);
    }
    if (ok) return native;
    SDL_DestroyTexture(native);
    return nullptr;
}

void SdlRenderer::prepare(const Texture& texture) {
    // A tiled picture is read now; its tiles are unpacked when drawn from.
    if (tilesFor(texture)) return;
    textureFor(texture);
}

void SdlRenderer::toPixels(std::span<const Vertex> vertices, std::vector<SDL_Vertex>& out) const {
    const DesignFit fit = mapping_.current();
    const Vec2 offset = fit.offset;
    const float designH = mapping_.design.height;
    // The software renderer copies quads to whole-pixel rectangles; snapping the corners first
    // makes neighbouring quads share their edges instead of leaving hairline gaps.
    const auto snap = [this](float p) { return software_ ? std::round(p) : p; };
    out.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i] = {{snap(offset.x + v.position.x * fit.scaleX),
                   snap(offset.y + (designH - v.position.y) * fit.scaleY)},
                  {v.color.r, v.color.g, v.color.b, v.color.a},
                  {v.uv.x, v.uv.y}};
    }
}

// Nullopt sends the caller to the geometry path: either quadBlits gave no blits for these
// triangles, or one of them needs too large a scaled copy. `order` receives the indices used,
// counted 0, 1, 2 and so on when none are given.
std::optional<std::vector<QuadBlit>> SdlRenderer::blitsFor(const Texture& texture,
                                                           const std::vector<SDL_Vertex>& pixels,
                                                           std::span<const int> indices,
                                                           std::vector<int>& order) const {
    order.assign(indices.begin(), indices.end());
    if (indices.empty()) {
        order.resize(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) order[i] = static_cast<int>(i);
    }
    auto blits = quadBlits(pixels, order, texture.getPixelsWide(), texture.getPixelsHigh());
    if (!blits) return std::nullopt;
    for (const QuadBlit& blit : *blits) {
        const long area = static_cast<long>(blit.target.w) * blit.target.h;
        // A one to one blit has no size limit, because it is drawn from the texture itself and
        // needs no copy.
        if (!blit.isOneToOne() && area > kMaxScaledCopyPixels) return std::nullopt;
    }
    return blits;
}

const std::optional<std::vector<QuadBlit>>& SdlRenderer::plannedBlits(
    const Texture& texture, std::span<const Vertex> vertices, std::span<const int> indices) const {
    const bool large = vertices.size() >= kPlannedVertices;
    const Planned& p = planned_;
    if (large && p.texture == texture.getId() && p.texelsWide == texture.getPixelsWide() &&
        p.texelsHigh == texture.getPixelsHigh() && p.mapping == mappingVersion_ &&
        p.vertices.size() == vertices.size() && p.indices.size() == indices.size() &&
        std::memcmp(p.vertices.data(), vertices.data(), vertices.size_bytes()) == 0 &&
        std::equal(indices.begin(), indices.end(), p.indices.begin())) {
        return p.blits;
    }
    toPixels(vertices, askedPixels_);
    auto blits = blitsFor(texture, askedPixels_, indices, askedOrder_);
    if (!large) {
        smallPlan_ = std::move(blits);
        return smallPlan_;
    }
    planned_.texture = texture.getId();
    planned_.texelsWide = texture.getPixelsWide();
    planned_.texelsHigh = texture.getPixelsHigh();
    planned_.mapping = mappingVersion_;
    planned_.vertices.assign(vertices.begin(), vertices.end());
    planned_.indices.assign(indices.begin(), indices.end());
    planned_.blits = std::move(blits);
    return planned_.blits;
}

void SdlRenderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty() || clipEmpty_) return;
    if (texture && software_) {
        if (const auto& blits = plannedBlits(*texture, vertices, indices)) {
            if (drawBlits(*texture, *blits)) {
                countDrawCall();
                return;
            }
        }
    }
    toPixels(vertices, scratch_);
    // Opaque fills and opaque textures need no blending, which the software renderer does per
    // pixel.
    const bool opaqueColour = std::all_of(vertices.begin(), vertices.end(),
                                          [](const Vertex& v) { return v.color.a == 255; });
    if (!texture && software_) {
        SDL_SetRenderDrawBlendMode(native_,
                                   opaqueColour ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (fillAsRect(vertices)) {
            countDrawCall();
            return;
        }
    }
    SDL_Texture* native = nullptr;
    if (texture) {
        native = textureFor(*texture);
        if (!native) return;
    }
    std::span<const int> order = indices;
    if (software_ && reachesOutside(scratch_, visibleBox_)) {
        // Drawn as they are, quads reaching off the surface would be scaled whole first.
        scratchIndices_.assign(indices.begin(), indices.end());
        if (indices.empty()) {
            scratchIndices_.resize(vertices.size());
            for (size_t i = 0; i < vertices.size(); ++i) scratchIndices_[i] = static_cast<int>(i);
        }
        clipQuadsToBox(scratch_, scratchIndices_, visibleBox_,
                       texture ? texture->getPixelsWide() : 0,
                       texture ? texture->getPixelsHigh() : 0);
        if (scratchIndices_.empty()) return;
        order = scratchIndices_;
    }
    if (!native) {
        SDL_SetRenderDrawBlendMode(native_,
                                   opaqueColour ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
        // Blits leave their tint on the texture; geometry brings its own in the vertices.
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        SDL_SetTextureBlendMode(
            native, isOpaque(*texture) && opaqueColour ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    countDrawCall();
    SDL_RenderGeometry(native_, native, scratch_.data(), static_cast<int>(scratch_.size()),
                       order.empty() ? nullptr : order.data(), static_cast<int>(order.size()));
}

bool SdlRenderer::drawBlits(const Texture& texture, const std::vector<QuadBlit>& blits) {
    scaledCopies_.beginDrawCall();
    // Every copy is made before anything is drawn, so a copy that cannot be made leaves the
    // call to the geometry path whole.
    std::vector<const ScaledCopies::Copy*> copies(blits.size(), nullptr);
    SDL_Texture* plain = nullptr;
    AtlasTiles* tiles = tilesFor(texture);
    const int boxX0 = static_cast<int>(std::ceil(visibleBox_.x0));
    const int boxY0 = static_cast<int>(std::ceil(visibleBox_.y0));
    const int boxX1 = static_cast<int>(std::floor(visibleBox_.x1));
    const int boxY1 = static_cast<int>(std::floor(visibleBox_.y1));
    const auto hidden = [&](const QuadBlit& blit) {
        return blit.target.x >= boxX1 || blit.target.y >= boxY1 ||
               blit.target.x + blit.target.w <= boxX0 || blit.target.y + blit.target.h <= boxY0;
    };
    // Neighbouring cells of a board often show the same face at the same size.
    const QuadBlit* lastScaled = nullptr;
    for (size_t i = 0; i < blits.size(); ++i) {
        if (hidden(blits[i])) continue;
        if (blits[i].isOneToOne() && tiles) {
            // Unpacked now, so drawing the pieces below cannot fail half way.
            if (!tiles->piecesOf(blits[i].source, pieces_)) return false;
            continue;
        }
        if (blits[i].isOneToOne()) {
            if (!plain) plain = textureFor(texture);
            if (!plain) return false;
            continue;
        }
        if (lastScaled && sameCopy(*lastScaled, blits[i])) {
            copies[i] = copies[static_cast<size_t>(lastScaled - blits.data())];
            continue;
        }
        copies[i] = scaledCopyFor(texture, blits[i]);
        if (!copies[i]) return false;
        lastScaled = &blits[i];
    }
    for (size_t i = 0; i < blits.size(); ++i) {
        const QuadBlit& blit = blits[i];
        if (hidden(blit)) continue;
        SDL_Texture* from = copies[i] ? copies[i]->texture : plain;
        const bool opaque = copies[i] ? copies[i]->opaque : isOpaque(texture);
        SDL_Rect source = copies[i] ? SDL_Rect{0, 0, blit.target.w, blit.target.h} : blit.source;
        // One to one, the visible part is cut exactly here; SDL would scale a copy reaching off
        // its surface through a scratch image.
        const int x0 = std::max(blit.target.x, boxX0), y0 = std::max(blit.target.y, boxY0);
        const int x1 = std::min(blit.target.x + blit.target.w, boxX1);
        const int y1 = std::min(blit.target.y + blit.target.h, boxY1);
        if (x1 <= x0 || y1 <= y0) continue;
        source = {source.x + x0 - blit.target.x, source.y + y0 - blit.target.y, x1 - x0, y1 - y0};
        const SDL_Rect target{x0, y0, x1 - x0, y1 - y0};
        const SDL_Color& c = blit.color;
        const SDL_BlendMode blend = opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (copies[i] || !tiles) {
            SDL_SetTextureColorMod(from, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(from, c.a);
            SDL_SetTextureBlendMode(from, blend);
            SDL_RenderCopy(native_, from, &source, &target);
            continue;
        }
        // One to one from a tiled picture: each tile's piece to its own place.
        if (!tiles->piecesOf(source, pieces_)) continue;
        for (const AtlasTiles::Piece& piece : pieces_) {
            const SDL_Rect to{target.x + piece.inPicture.x - source.x,
                              target.y + piece.inPicture.y - source.y, piece.inPicture.w,
                              piece.inPicture.h};
            SDL_SetTextureColorMod(piece.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(piece.texture, c.a);
            SDL_SetTextureBlendMode(piece.texture, blend);
            SDL_RenderCopy(native_, piece.texture, &piece.inTile, &to);
        }
    }
    return true;
}

const ScaledCopies::Copy* SdlRenderer::scaledCopyFor(const Texture& texture, const QuadBlit& blit) {
    const ScaledCopies::Key key = ScaledCopies::keyFor(texture, blit);
    if (const ScaledCopies::Copy* kept = scaledCopies_.find(key)) return kept;
    if (const ScaledCopies::Copy* renewed = renewedCopy(texture, blit, key)) return renewed;
    scaledCopies_.dropReplaced(key);
    SDL_Texture* locked = nullptr;
    SDL_Surface* source = nullptr;
    QuadBlit from = blit;
    if (AtlasTiles* tiles = tilesFor(texture)) {
        // Only the texels copied, gathered from their tiles.
        source = tiles->surfaceOf(blit.source);
        from.source = {0, 0, blit.source.w, blit.source.h};
    } else {
        source = sourceSurface(texture, locked);
    }
    std::optional<ScaledCopies::Copy> copy;
    if (source) {
        copy = makeScaledCopy(native_, source, from, key.linear,
                              outputIsBgra_ ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32,
                              opaqueFormat_);
        SDL_FreeSurface(source);
    }
    if (locked) SDL_UnlockTexture(locked);
    if (!copy) return nullptr;
    return scaledCopies_.keep(key, *copy, texture.weak_from_this());
}

const ScaledCopies::Copy* SdlRenderer::renewedCopy(const Texture& texture, const QuadBlit& blit,
                                                   const ScaledCopies::Key& key) {
    // The copy was stretched by SDL from RGBA texels; the part is made the same way.
    if (!texture.isCanvas() || !key.linear || !blit.orientation.isPlain()) return nullptr;
    const auto earlier = scaledCopies_.earlierVersionOf(key);
    if (!earlier) return nullptr;
    const auto changed = texture.changedSince(earlier->version);
    const Texture::Pixels* pixels = texture.pixelsForUpload();
    if (!changed || !pixels) return nullptr;
    const SDL_Rect& from = blit.source;
    const int t0x = std::max(changed->x, from.x) - from.x;
    const int t1x = std::min(changed->x + changed->width, from.x + from.w) - from.x;
    const int t0y = std::max(changed->y, from.y) - from.y;
    const int t1y = std::min(changed->y + changed->height, from.y + from.h) - from.y;
    const StretchAxis across(from.w, blit.target.w), down(from.h, blit.target.h);
    const StretchAxis::Span xs = across.reading(t0x, t1x), ys = down.reading(t0y, t1y);
    ScaledCopies::Copy* copy = scaledCopies_.renew(*earlier, key);
    if (!copy || xs.end <= xs.begin || ys.end <= ys.begin) return copy;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy->texture, nullptr, &locked, &pitch) != 0) {
        scaledCopies_.dropReplaced(key);
        return nullptr;
    }
    const SDL_Rect part{xs.begin, ys.begin, xs.end - xs.begin, ys.end - ys.begin};
    const int sourcePitch = pixels->width * 4;
    const uint8_t* first = pixels->rgba.data() + static_cast<ptrdiff_t>(from.y) * sourcePitch +
                           static_cast<ptrdiff_t>(from.x) * 4;
    auto* out = static_cast<uint8_t*>(locked);
    stretchLinearPart(first, sourcePitch, across, down, out, pitch, part, outputIsBgra_);
    // An opaque copy may be in a format without alpha: one that lost it is made again whole.
    const bool stillOpaque =
        !copy->opaque || everyPixelOpaque(out + static_cast<ptrdiff_t>(part.y) * pitch +
                                              static_cast<ptrdiff_t>(part.x) * 4,
                                          pitch, part.w, part.h);
    SDL_UnlockTexture(copy->texture);
    if (stillOpaque) return copy;
    scaledCopies_.dropReplaced(key);
    return nullptr;
}

// The surface borrows its pixels and does not own them. The caller frees it and, if `locked` was
// set, unlocks that texture afterwards; for a canvas `locked` is left alone.
SDL_Surface* SdlRenderer::sourceSurface(const Texture& texture, SDL_Texture*& locked) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (texture.isCanvas()) {
        // A canvas keeps its pixels; its own SDL copy is then only made if it is drawn unscaled.
        const Texture::Pixels* pixels = texture.pixelsForUpload();
        if (!pixels) return nullptr;
        return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels->rgba.data()), w, h,
                                                  32, w * 4, SDL_PIXELFORMAT_RGBA32);
    }
    SDL_Texture* native = textureFor(texture);
    Uint32 format = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (!native || SDL_QueryTexture(native, &format, nullptr, nullptr, nullptr) != 0 ||
        SDL_LockTexture(native, nullptr, &pixels, &pitch) != 0) {
        return nullptr;
    }
    // Set before the surface is created, so the caller releases the lock even when null is
    // returned.
    locked = native;
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
}

bool SdlRenderer::fillAsRect(std::span<const Vertex> vertices) {
    // The software renderer fills triangles texel by texel, but a rectangle with a plain fill,
    // several times faster; both cover the same whole pixels once the corners are snapped.
    const auto rect = plainRect(scratch_, vertices);
    if (!rect) return false;
    const Color4B& c = vertices[0].color;
    SDL_SetRenderDrawColor(native_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(native_, &*rect);
    return true;
}

// Nullopt lifts the clip. The rectangle is kept in design units so that a later change of output
// size can apply it again.
void SdlRenderer::setClipRect(std::optional<Rect> designRect) {
    clip_ = designRect;
    applyClip();
}

void SdlRenderer::applyClip() {
    clipEmpty_ = false;
    visibleBox_ = {0, 0, mapping_.pixels.width, mapping_.pixels.height};
    if (!clip_) {
        SDL_RenderSetClipRect(native_, nullptr);
        return;
    }
    const SDL_Rect rect = clipPixels(*clip_);
    const int x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    // SDL treats an empty clip rectangle as no clipping; nothing may be drawn instead.
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true;
        return;
    }
    SDL_RenderSetClipRect(native_, &rect);
    visibleBox_ = {std::max(0.f, static_cast<float>(x0)), std::max(0.f, static_cast<float>(y0)),
                   std::min(visibleBox_.x1, static_cast<float>(x1)),
                   std::min(visibleBox_.y1, static_cast<float>(y1))};
}

SDL_Rect SdlRenderer::clipPixels(const Rect& designRect) const {
    const Rect px = mapping_.toPixels(designRect);
    const int x0 = static_cast<int>(std::lround(px.getMinX()));
    const int y0 = static_cast<int>(std::lround(px.getMinY()));
    const int x1 = static_cast<int>(std::lround(px.getMaxX()));
    const int y1 = static_cast<int>(std::lround(px.getMaxY()));
    return {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::clear(Color4B color) {
    // The fill of the design area would otherwise be cut by the current clip; applyClip puts it
    // back at the end.
    SDL_RenderSetClipRect(native_, nullptr);
    // Without blending, a translucent clear colour replaces the old pixels instead of mixing with
    // them.
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_NONE);
    const Rect area = mapping_.area();
    const bool bars = area.getMinX() > 0 || area.getMinY() > 0 ||
                      area.getMaxX() < mapping_.pixels.width ||
                      area.getMaxY() < mapping_.pixels.height;
    if (bars) {
        // The design area in the clear colour; the bars beside it keep theirs.
        SDL_SetRenderDrawColor(native_, barColor_.r, barColor_.g, barColor_.b, barColor_.a);
        SDL_RenderClear(native_);
        const SDL_FRect rect{area.getMinX(), area.getMinY(), area.size.width, area.size.height};
        SDL_SetRenderDrawColor(native_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(native_, &rect);
    } else {
        // One fill: the software renderer writes every pixel of a full-screen fill.
        SDL_SetRenderDrawColor(native_, color.r, color.g, color.b, color.a);
        SDL_RenderClear(native_);
    }
    SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_BLEND);
    applyClip();
}

void SdlRenderer::present() {
    if (scene_) {
        showScene();
    } else {
        SDL_RenderPresent(native_);
    }
    dropDeadTextures();
}

bool SdlRenderer::clipsExactly(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) const {
    // Fills and whole-pixel blits are cut exactly; the rest (scaled by SDL) may not be.
    if (!software_ || !texture) return true;
    return plannedBlits(*texture, vertices, indices).has_value();
}

bool SdlRenderer::hides(const Texture* texture, std::span<const Vertex> vertices,
                        std::span<const int> indices, const Rect& area) const {
    // Known on the software renderer, where a call becomes fills and blits of whole pixels.
    if (!software_ || vertices.empty()) return false;
    const SDL_Rect clip = clipPixels(area);
    const auto holds = [&clip](float x0, float y0, float x1, float y1) {
        return x0 <= clip.x && y0 <= clip.y && x1 >= clip.x + clip.w && y1 >= clip.y + clip.h;
    };
    if (!texture) {
        // An opaque fill of a rectangle, drawn as fillAsRect draws it.
        toPixels(vertices, askedPixels_);
        const auto rect = plainRect(askedPixels_, vertices);
        return rect && vertices[0].color.a == 255 &&
               holds(rect->x, rect->y, rect->x + rect->w, rect->y + rect->h);
    }
    const auto& blits = plannedBlits(*texture, vertices, indices);
    if (!blits) return false;
    // One opaque blit over the whole area is enough: the call's later ones only draw over it.
    return std::any_of(blits->begin(), blits->end(), [&](const QuadBlit& blit) {
        const SDL_Rect& t = blit.target;
        if (blit.color.a != 255 ||
            !holds(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.x + t.w),
                   static_cast<float>(t.y + t.h))) {
            return false;
        }
        if (blit.isOneToOne()) return isOpaque(*texture);
        const ScaledCopies::Copy* copy = scaledCopies_.peek(ScaledCopies::keyFor(*texture, blit));
        return copy && copy->opaque;
    });
}

void SdlRenderer::presentAreas(std::span<const Rect> areas) {
    SDL_Window* window = SDL_RenderGetWindow(native_);
    if (scene_) {
        // The screen still shows the last frame when nothing changed; else the scene goes
        // whole, since the buffer it is copied into has lost what it held.
        if (areas.empty()) {
            dropDeadTextures();
        } else {
            present();
        }
        return;
    }
    if (!software_ || !window) {
        present();
        return;
    }
    // The software renderer draws into the window's own surface, which keeps its pixels between
    // frames: only the changed parts need to reach the screen.
    SDL_RenderFlush(native_);
    std::vector<SDL_Rect> rects;
    for (const Rect& area : areas) {
        const Rect px = mapping_.toPixels(area);
        const int x0 = static_cast<int>(std::floor(px.getMinX()));
        const int y0 = static_cast<int>(std::floor(px.getMinY()));
        const int x1 = static_cast<int>(std::ceil(px.getMaxX()));
        const int y1 = static_cast<int>(std::ceil(px.getMaxY()));
        if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }
    dropDeadTextures();
}

void SdlRenderer::dropDeadTextures() {
    scaledCopies_.dropDead();
    std::erase_if(tiled_, [](const auto& entry) { return entry.second.owner.expired(); });
    std::erase_if(textures_, [](const auto& entry) {
        if (!entry.second.owner.expired()) return false;
        SDL_DestroyTexture(entry.second.native);
        return true;
    });
}

}  // namespace engine
