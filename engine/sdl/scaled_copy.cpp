// Scaled copy: stretched in the source's byte order (SDL stretches only between equal formats),
// then converted into the locked texture, or laid into it turned or mirrored.
#include "engine/sdl/scaled_copy.h"

#include <memory>
#include <utility>

namespace engine {
namespace {

// Builds one streaming texture that holds a blit's texels at their drawn size. makeScaledCopy
// locks the new texture and takes one of three routes: a plain blit in the same format is
// stretched straight into the locked pixels, a plain one in another format goes through a
// temporary surface and a conversion, and a turned or mirrored one is stretched along the texel
// axes and then placed by layOut. On success the caller owns the texture; on failure it is
// destroyed here.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool stretch(SDL_Surface* from, const SDL_Rect& source, SDL_Surface* to, bool linear) {
    SDL_Rect rect = source;
    return (linear ? SDL_SoftStretchLinear(from, &rect, to, nullptr)
                   : SDL_SoftStretch(from, &rect, to, nullptr)) == 0;
}

// Copies `stretched` (texel columns along u) into the w x h pixels at `out`, each pixel
// taken from where the orientation puts it.
void layOut(const SDL_Surface* stretched, const BlitOrientation& o, bool swapRedBlue, uint8_t* out,
            int pitch, int w, int h) {
    const auto* in = static_cast<const uint8_t*>(stretched->pixels);
    const int along = stretched->w, across = stretched->h;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            // With turned and reverseU set and along at 3, the pixel at x 1, y 0 starts from u 0,
            // v 1 and reads the texel at u 2, v 1.
            int u = o.turned ? y : x, v = o.turned ? x : y;
            if (o.reverseU) u = along - 1 - u;
            if (o.reverseV) v = across - 1 - v;
            const uint8_t* texel = in + static_cast<ptrdiff_t>(v) * stretched->pitch + u * 4;
            uint8_t* pixel = row + x * 4;
            pixel[0] = texel[swapRedBlue ? 2 : 0];
            pixel[1] = texel[1];
            pixel[2] = texel[swapRedBlue ? 0 : 2];
            pixel[3] = texel[3];
        }
    }
}

}  // namespace

// Stops at the first pixel below full alpha. Rows are stepped by pitch, which may be wider than w
// * 4; an empty area counts as opaque.
bool everyPixelOpaque(const uint8_t* pixels, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

std::optional<ScaledCopies::Copy> makeScaledCopy(SDL_Renderer* renderer, SDL_Surface* source,
                                                 const QuadBlit& blit, bool linear, Uint32 format,
                                                 Uint32 opaqueFormat) {
    const int w = blit.target.w, h = blit.target.h;
    const BlitOrientation& o = blit.orientation;
    const SDL_Rect& r = blit.source;
    // Settled before the texture exists, because the answer picks the format it is created in.
    // Only the blit's own texels are scanned, so an opaque part of a partly clear picture
    // qualifies.
    const bool opaqueSource =
        opaqueFormat != 0 &&
        everyPixelOpaque(static_cast<const uint8_t*>(source->pixels) +
                             static_cast<ptrdiff_t>(r.y) * source->pitch + r.x * 4,
                         source->pitch, r.w, r.h);
    // Written through the lock in `format` either way: the opaque format has the same bytes.
    SDL_Texture* copy = SDL_CreateTexture(renderer, opaqueSource ? opaqueFormat : format,
                                          SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!copy) return std::nullopt;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy, nullptr, &locked, &pitch) != 0) {
        SDL_DestroyTexture(copy);
        return std::nullopt;
    }
    auto* out = static_cast<uint8_t*>(locked);
    const Uint32 sourceFormat = source->format->format;
    bool ok = false;
    if (o.isPlain() && sourceFormat == format) {
        // Straight into the texture's own pixels.
        SurfaceHandle view(
            SDL_CreateRGBSurfaceWithFormatFrom(locked, w, h, 32, pitch, sourceFormat));
        // The surface only borrows the locked pixels: freeing it at the end of this block leaves
        // them in place for the alpha scan below.
        ok = view && stretch(source, blit.source, view.get(), linear);
    } else if (o.isPlain()) {
        SurfaceHandle stretched(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, sourceFormat));
        ok = stretched && stretch(source, blit.source, stretched.get(), linear) &&
             SDL_ConvertPixels(w, h, sourceFormat, stretched->pixels, stretched->pitch, format,
                               locked, pitch) == 0;
    } else {
        // A turned copy swaps the sides, since u then runs down the target: a target 20 wide and
        // 50 high is stretched to 50 by 20 first.
        SurfaceHandle stretched(SDL_CreateRGBSurfaceWithFormat(0, o.turned ? h : w,
                                                               o.turned ? w : h, 32, sourceFormat));
        ok = stretched && stretch(source, blit.source, stretched.get(), linear);
        if (ok) layOut(stretched.get(), o, sourceFormat != format, out, pitch, w, h);
    }
    // Scanned before the unlock, after which `out` may no longer be read; an opaque source spares
    // the scan.
    const bool opaque = ok && (opaqueSource || everyPixelOpaque(out, pitch, w, h));
    SDL_UnlockTexture(copy);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return std::nullopt;
    }
    return ScaledCopies::Copy{copy, opaque};
}

}  // namespace engine
