// AtlasTiles: a band of kSide rows is gathered as the file is read, then each of its tiles is
// packed on its own, in the byte order its texture takes, so unpacking is one inflate.
#include "engine/sdl/atlas_tiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/image_file.h"
#include "engine/texture.h"

namespace engine {

// Gathers the decoded rows into one band of kSide rows and packs the band's tiles whenever it is
// full. A picture without texels or a single tile that fails to pack also gives nullptr, so an
// object that is returned has all its tiles packed.
std::unique_ptr<AtlasTiles> AtlasTiles::read(SDL_Renderer* renderer, const Texture& texture,
                                             Uint32 format) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    if (w < 1 || h < 1) return nullptr;
    std::unique_ptr<AtlasTiles> tiles(new AtlasTiles(renderer, w, h, format, texture.isSmooth()));
    const bool swap = format == SDL_PIXELFORMAT_BGRA32;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> band(rowBytes * kSide);
    std::vector<uint8_t> tile(static_cast<size_t>(kSide) * kSide * 4);
    bool packedAll = true;
    // Packs the tiles of one band. Each tile is first copied together without gaps, because its
    // rows lie a whole picture row apart in the band. With a width of 300 the tiles are 128, 128
    // and 44 texels wide, and the last one is packed with rows of 176 bytes. unpacked() counts on
    // exactly this layout.
    const auto packBand = [&](int row) {
        for (int column = 0; column < tiles->columns_; ++column) {
            const SDL_Rect r = tiles->tileRect(column, row);
            const size_t tileRow = static_cast<size_t>(r.w) * 4;
            for (int y = 0; y < r.h; ++y) {
                std::memcpy(tile.data() + y * tileRow,
                            band.data() + (y * rowBytes) + static_cast<size_t>(r.x) * 4, tileRow);
            }
            const uLong size = static_cast<uLong>(tileRow * r.h);
            Tile& t = tiles->tiles_[static_cast<size_t>(row) * tiles->columns_ + column];
            // compressBound gives the worst case as the room to pack into. compress2 then replaces
            // packedSize with the length really used, and the vector is cut down to that.
            uLongf packedSize = compressBound(size);
            t.packed.resize(packedSize);
            if (compress2(t.packed.data(), &packedSize, tile.data(), size, Z_BEST_SPEED) != Z_OK) {
                // The failure is only noted here; the rows are still read to the end and the
                // result is dropped after that.
                packedAll = false;
            }
            t.packed.resize(packedSize);
            t.packed.shrink_to_fit();
        }
    };
    const Status read = readPngRows(texture.getPath(), w, h, [&](int y, const uint8_t* rgba) {
        uint8_t* to = band.data() + static_cast<size_t>(y % kSide) * rowBytes;
        std::memcpy(to, rgba, rowBytes);
        if (swap) {
            // The rows come as RGBA, so exchanging bytes 0 and 2 of each texel gives BGRA; green
            // and alpha keep their places.
            for (size_t i = 0; i < rowBytes; i += 4) std::swap(to[i], to[i + 2]);
        }
        // The last band may be short. A height of 300 packs at rows 127, 255 and 299, and tileRect
        // limits the last tiles to 44 rows, so lines left over from the band before are not
        // packed.
        if (y % kSide == kSide - 1 || y == h - 1) packBand(y / kSide);
    });
    if (!read || !packedAll) return nullptr;
    return tiles;
}

// Columns and rows are rounded up so that a partial tile at the edge counts: a width of 300 gives
// (300 + 127) / 128 = 3. tiles_ is sized from both counts and so has to stay declared after them.
AtlasTiles::AtlasTiles(SDL_Renderer* renderer, int width, int height, Uint32 format, bool smooth)
    : renderer_(renderer),
      width_(width),
      height_(height),
      format_(format),
      smooth_(smooth),
      columns_((width + kSide - 1) / kSide),
      rows_((height + kSide - 1) / kSide),
      tiles_(static_cast<size_t>(columns_) * rows_) {}

// SDL_DestroyRenderer frees the textures of its renderer too, so this object must be destroyed
// before the renderer is.
AtlasTiles::~AtlasTiles() {
    for (Tile& t : tiles_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
}

// The tile's place in the whole picture, cut at the right and bottom edges: column 2 of a picture
// 300 wide starts at 256 and is 44 wide. The indices must lie within columns_ and rows_, or the
// size is no longer positive.
SDL_Rect AtlasTiles::tileRect(int column, int row) const {
    const int x = column * kSide, y = row * kSide;
    return {x, y, std::min(kSide, width_ - x), std::min(kSide, height_ - y)};
}

// Makes the texture at the first call and returns the same one afterwards. The tile keeps owning
// it, and its packed bytes stay. After a failure t.texture is still null, so the next call tries
// again.
SDL_Texture* AtlasTiles::unpacked(int column, int row) {
    Tile& t = tiles_[static_cast<size_t>(row) * columns_ + column];
    if (t.texture) return t.texture;
    const SDL_Rect r = tileRect(column, row);
    const size_t rowBytes = static_cast<size_t>(r.w) * 4;
    scratch_.resize(rowBytes * r.h);
    // Going in, size is the room in scratch_; coming out, it is the number of bytes written. A
    // tile that inflates to fewer bytes than its rectangle needs is refused as well.
    uLongf size = static_cast<uLongf>(scratch_.size());
    if (uncompress(scratch_.data(), &size, t.packed.data(), static_cast<uLong>(t.packed.size())) !=
            Z_OK ||
        size != scratch_.size()) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
    if (!texture) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // Copied row by row because the pitch SDL reports may be larger than the row.
    for (int y = 0; y < r.h; ++y) {
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
                    scratch_.data() + y * rowBytes, rowBytes);
    }
    SDL_UnlockTexture(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    t.texture = texture;
    unpackedBytes_ += rowBytes * r.h;
    return texture;
}

// Cuts the rectangle to the picture and then at the tile borders. For x from 100 to 160 it gives
// one piece 28 wide at x 100 of column 0 and one 32 wide at x 0 of column 1. A rectangle wholly
// outside gives true with no pieces. When the result is false, out may already hold some pieces.
bool AtlasTiles::piecesOf(const SDL_Rect& rect, std::vector<Piece>& out) {
    out.clear();
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    const int x1 = std::min(width_, rect.x + rect.w), y1 = std::min(height_, rect.y + rect.h);
    if (x1 <= x0 || y1 <= y0) return true;
    // x1 and y1 lie just past the last texel, hence the - 1: a rectangle ending at 128 needs
    // column 0 only, and one ending at the picture's edge never asks for a tile beyond it.
    for (int row = y0 / kSide; row <= (y1 - 1) / kSide; ++row) {
        for (int column = x0 / kSide; column <= (x1 - 1) / kSide; ++column) {
            SDL_Texture* texture = unpacked(column, row);
            if (!texture) return false;
            const SDL_Rect t = tileRect(column, row);
            const int px0 = std::max(x0, t.x), py0 = std::max(y0, t.y);
            const int px1 = std::min(x1, t.x + t.w), py1 = std::min(y1, t.y + t.h);
            out.push_back({texture,
                           {px0 - t.x, py0 - t.y, px1 - px0, py1 - py0},
                           {px0, py0, px1 - px0, py1 - py0}});
        }
    }
    return true;
}

// The caller owns the surface and frees it with SDL_FreeSurface. An empty rectangle gives null.
SDL_Surface* AtlasTiles::surfaceOf(const SDL_Rect& rect) {
    std::vector<Piece> pieces;
    if (rect.w < 1 || rect.h < 1 || !piecesOf(rect, pieces)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, format_);
    if (!surface) return nullptr;
    for (const Piece& piece : pieces) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(piece.texture, nullptr, &pixels, &pitch) != 0) {
            SDL_FreeSurface(surface);
            return nullptr;
        }
        const size_t rowBytes = static_cast<size_t>(piece.inTile.w) * 4;
        for (int y = 0; y < piece.inTile.h; ++y) {
            // The piece's place in the picture less the corner of rect is its place in the
            // surface: with rect.x at 100, a piece at 128 starts in column 28. Surface and texture
            // each have their own pitch.
            std::memcpy(
                static_cast<uint8_t*>(surface->pixels) +
                    static_cast<ptrdiff_t>(piece.inPicture.y - rect.y + y) * surface->pitch +
                    static_cast<ptrdiff_t>(piece.inPicture.x - rect.x) * 4,
                static_cast<const uint8_t*>(pixels) +
                    static_cast<ptrdiff_t>(piece.inTile.y + y) * pitch +
                    static_cast<ptrdiff_t>(piece.inTile.x) * 4,
                rowBytes);
        }
        SDL_UnlockTexture(piece.texture);
    }
    return surface;
}

// Unpacking does not release packed bytes, so a tile in use counts here and in getUnpackedBytes().
size_t AtlasTiles::getPackedBytes() const {
    size_t bytes = 0;
    for (const Tile& t : tiles_) bytes += t.packed.size();
    return bytes;
}

size_t AtlasTiles::getUnpackedBytes() const {
    return unpackedBytes_;
}

}  // namespace engine
