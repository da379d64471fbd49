// AtlasTiles: how the software renderer keeps a large picture read from a file (the atlas): in
// square tiles, each packed with zlib's fastest level as the file is read once, a row at a time,
// and unpacked into a texture of its own the first time a draw needs texels of it. The parts a
// screen never shows then cost their packed size only (the whole atlas packs into well under a
// tenth of its decoded size), and no moment holds the whole picture decoded.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

class AtlasTiles {
  public:
    static constexpr int kSide = 128;

    // Reads the file of `texture` into packed tiles whose texels are in `format`
    // (SDL_PIXELFORMAT_BGRA32 or SDL_PIXELFORMAT_RGBA32), for textures of `renderer`; nullptr
    // when the file cannot be read a row at a time (the caller then decodes it whole).
    static std::unique_ptr<AtlasTiles> read(SDL_Renderer* renderer, const Texture& texture,
                                            Uint32 format);
    ~AtlasTiles();
    AtlasTiles(const AtlasTiles&) = delete;
    AtlasTiles& operator=(const AtlasTiles&) = delete;

    // A part of a texel rectangle that lies in one tile: that tile's texture, the part's texels
    // within the tile and the part's place in the whole picture.
    struct Piece {
        SDL_Texture* texture = nullptr;
        SDL_Rect inTile{};
        SDL_Rect inPicture{};
    };
    // The pieces of `rect` (texels of the whole picture, cut to it), unpacking the tiles not
    // unpacked yet; false when one cannot be.
    bool piecesOf(const SDL_Rect& rect, std::vector<Piece>& out);
    // The texels of `rect` (inside the picture) as a new surface in the tiles' format; null
    // when a tile cannot be unpacked.
    SDL_Surface* surfaceOf(const SDL_Rect& rect);
    // Bytes held packed, and unpacked in textures.
    size_t getPackedBytes() const;
    size_t getUnpackedBytes() const;

  private:
    AtlasTiles(SDL_Renderer* renderer, int width, int height, Uint32 format, bool smooth);
    struct Tile {
        std::vector<uint8_t> packed;
        SDL_Texture* texture = nullptr;
    };
    SDL_Rect tileRect(int column, int row) const;
    SDL_Texture* unpacked(int column, int row);

    SDL_Renderer* renderer_;
    int width_;
    int height_;
    Uint32 format_;
    bool smooth_;
    int columns_;
    int rows_;
    std::vector<Tile> tiles_;
    size_t unpackedBytes_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace engine
