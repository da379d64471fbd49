// CellFaces: every face a cell can show, read out of the atlas once per run and kept at the
// art's own size, and those faces shrunk to the texels a side a picture of the board needs.
// Reading the atlas decodes its file again (the renderer holds its only decoded copy), which
// costs far more than shrinking: a zoom that needs another size shrinks the kept art instead.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite_frame.h"
#include "engine/texture.h"

class CellFaces {
  public:
    // Opaque RGBA faces laid over white, texels x texels, rows from the top, by frame name; an
    // empty vector for a face with no pixels in the atlas.
    using Tiles = std::map<std::string, std::vector<uint8_t>, std::less<>>;

    // Shrunk sets kept at once: the board's rest size and the zoom's.
    static constexpr size_t kKeptSizes = 2;

    static CellFaces& getInstance();

    // Every face at `texels` a side, the frame `name` among them; the art comes from the atlas
    // `frame` lies in. Valid until the next call.
    const Tiles& tilesAt(const std::string& name, const engine::SpriteFrame& frame, int texels);
    // Lets go of the art and the shrunk faces (tests that load the atlas anew).
    void clear();

  private:
    CellFaces() = default;

    struct Art {
        engine::SpriteFrame frame;
        // The frame's texels as the atlas stores them, and where they lie in it.
        engine::Texture::Pixels stored;
        engine::Texture::TexelRect at;
    };
    struct Shrunk {
        int texels = 0;
        Tiles tiles;
    };

    // Reads the art of every face (and of `name`, when it is none of them) out of the atlas of
    // `frame`, unless it was read from that atlas before.
    void readArt(const std::string& name, const engine::SpriteFrame& frame);
    // The set of that size, first in line, with a tile for every face read.
    Tiles& shrunkTo(int texels);

    uint64_t atlas_ = 0;
    // Every frame name read so far; none for a frame with no pixels in the atlas.
    std::map<std::string, std::optional<Art>, std::less<>> art_;
    std::list<Shrunk> shrunk_;  // most recently used first
};
