// CellFaces: faces are shrunk by area averaging (each texel the mean of the art it covers, laid
// over the white backdrop), so a board of 7-pixel cells keeps every border line instead of the
// stripes a nearest-texel copy gives.
#include "game/board/CellFaces.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/board/MineCell.h"

namespace {

constexpr CellState kEveryState[] = {
    CellState::Opened,    CellState::Closed,   CellState::Flagged,   CellState::HintedMine,
    CellState::WrongFlag, CellState::Exploded, CellState::MissedMine};

// Every face a cell can show, from the cell's own choice of frame.
std::set<std::string> everyFace() {
    std::set<std::string> faces;
    MineCell cell;
    for (CellState state : kEveryState) {
        for (int value = MineCell::kMine; value <= 8; ++value) {
            for (int tool = 0; tool <= 2; ++tool) {
                for (int variant = 0; variant < 8; ++variant) {
                    cell.state = state;
                    cell.value = value;
                    cell.hitMark = (variant & 1) != 0;
                    faces.insert(cell.frameName(tool, (variant & 2) != 0, (variant & 4) != 0));
                }
            }
        }
    }
    return faces;
}

// For each of `to` output texels along one axis, the source texels it covers and their weights
// (the overlapped length), for `from` source texels.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> areaSpans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * step, end = (i + 1) * step;
        Span& span = spans[static_cast<size_t>(i)];
        span.first = static_cast<int>(std::floor(start));
        for (int s = span.first; s < from && s < end; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
            span.weights.push_back(static_cast<float>(overlap / step));
        }
    }
    return spans;
}

// Where the frame's texels are stored in its atlas (a rotated frame lies turned clockwise), cut
// to the atlas; empty when none of it lies inside.
engine::Texture::TexelRect storedRect(const engine::SpriteFrame& frame, int atlasWidth,
                                      int atlasHeight) {
    const int w = static_cast<int>(std::lround(frame.rect.size.width));
    const int h = static_cast<int>(std::lround(frame.rect.size.height));
    const int x0 = static_cast<int>(std::lround(frame.rect.origin.x));
    const int y0 = static_cast<int>(std::lround(frame.rect.origin.y));
    const int x1 = std::min(atlasWidth, x0 + (frame.rotated ? h : w));
    const int y1 = std::min(atlasHeight, y0 + (frame.rotated ? w : h));
    const int x = std::max(0, x0), y = std::max(0, y0);
    if (x1 <= x || y1 <= y) return {};
    return {x, y, x1 - x, y1 - y};
}

// The frame drawn over white into a side x side square, RGB floats 0..1, from `stored`: the
// texels of the atlas rectangle `at`.
std::vector<float> frameOverWhite(const engine::SpriteFrame& frame,
                                  const engine::Texture::Pixels& stored,
                                  const engine::Texture::TexelRect& at, int side) {
    std::vector<float> rgb(static_cast<size_t>(side) * side * 3, 1.f);
    const int w = static_cast<int>(std::lround(frame.rect.size.width));
    const int h = static_cast<int>(std::lround(frame.rect.size.height));
    const int rx = static_cast<int>(std::lround(frame.rect.origin.x)) - at.x;
    const int ry = static_cast<int>(std::lround(frame.rect.origin.y)) - at.y;
    // Where the trimmed rectangle sits in the square, rows from the top.
    const int left = static_cast<int>(std::lround((side - w) / 2.f + frame.offset.x));
    const int top = static_cast<int>(std::lround((side - h) / 2.f - frame.offset.y));
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const int x = left + u, y = top + v;
            if (x < 0 || y < 0 || x >= side || y >= side) continue;
            // A rotated frame is stored turned clockwise: its rows run up the atlas columns.
            const int sx = frame.rotated ? rx + (h - 1 - v) : rx + u;
            const int sy = frame.rotated ? ry + u : ry + v;
            if (sx < 0 || sy < 0 || sx >= stored.width || sy >= stored.height) continue;
            const uint8_t* texel = &stored.rgba[(static_cast<size_t>(sy) * stored.width + sx) * 4];
            const float alpha = texel[3] / 255.f;
            float* out = &rgb[(static_cast<size_t>(y) * side + x) * 3];
            for (int c = 0; c < 3; ++c) out[c] = texel[c] / 255.f * alpha + (1 - alpha);
        }
    }
    return rgb;
}

// The square `rgb` (side x side) shrunk to texels x texels opaque RGBA by area averaging.
std::vector<uint8_t> shrink(const std::vector<float>& rgb, int side, int texels) {
    const std::vector<Span> spans = areaSpans(side, texels);
    std::vector<float> rows(static_cast<size_t>(texels) * side * 3, 0.f);  // texels wide
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < texels; ++x) {
            const Span& span = spans[static_cast<size_t>(x)];
            float* out = &rows[(static_cast<size_t>(y) * texels + x) * 3];
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* in = &rgb[(static_cast<size_t>(y) * side + span.first + k) * 3];
                for (int c = 0; c < 3; ++c) out[c] += in[c] * span.weights[k];
            }
        }
    }
    std::vector<uint8_t> tile(static_cast<size_t>(texels) * texels * 4, 255);
    for (int y = 0; y < texels; ++y) {
        const Span& span = spans[static_cast<size_t>(y)];
        for (int x = 0; x < texels; ++x) {
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* in = &rows[((span.first + k) * texels + x) * 3];
                for (int c = 0; c < 3; ++c) sum[c] += in[c] * span.weights[k];
            }
            uint8_t* out = &tile[(static_cast<size_t>(y) * texels + x) * 4];
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(std::lround(std::clamp(sum[c], 0.f, 1.f) * 255));
            }
        }
    }
    return tile;
}

}  // namespace

CellFaces& CellFaces::getInstance() {
    static CellFaces faces;
    return faces;
}

void CellFaces::clear() {
    atlas_ = 0;
    art_.clear();
    shrunk_.clear();
}

const CellFaces::Tiles& CellFaces::tilesAt(const std::string& name,
                                           const engine::SpriteFrame& frame, int texels) {
    readArt(name, frame);
    return shrunkTo(texels);
}

void CellFaces::readArt(const std::string& name, const engine::SpriteFrame& frame) {
    if (!frame.texture) return;
    const engine::Texture& atlas = *frame.texture;
    std::set<std::string> names;
    const bool fresh = atlas.getId() != atlas_;
    if (fresh) {
        clear();
        atlas_ = atlas.getId();
        names = everyFace();
    }
    if (!art_.contains(name)) names.insert(name);
    if (names.empty()) return;
    const engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    std::vector<std::pair<const std::string*, const engine::SpriteFrame*>> faces;
    std::vector<engine::Texture::TexelRect> rects;
    for (const std::string& face : names) {
        art_[face].reset();
        const engine::SpriteFrame* found =
            face == name ? &frame : frames->getSpriteFrameByName(face);
        if (!found || found->texture.get() != &atlas) continue;
        const int side = static_cast<int>(std::lround(found->originalSize.width));
        const engine::Texture::TexelRect rect =
            storedRect(*found, atlas.getPixelsWide(), atlas.getPixelsHigh());
        if (side < 1 || rect.width < 1) continue;
        faces.emplace_back(&face, found);
        rects.push_back(rect);
    }
    // The costly part: one pass over the atlas file reads every face's rectangle.
    auto stored = atlas.readRects(rects);
    if (!stored) {
        // Asked again next time: a file that could not be read now may be readable later.
        if (fresh) clear();
        for (const std::string& face : names) art_.erase(face);
        return;
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        Art art{*faces[i].second, std::move((*stored)[i]), rects[i]};
        // Only the frame's place is kept: holding the atlas would keep it past its cache.
        art.frame.texture.reset();
        art_[*faces[i].first] = std::move(art);
    }
}

CellFaces::Tiles& CellFaces::shrunkTo(int texels) {
    auto set = std::find_if(shrunk_.begin(), shrunk_.end(),
                            [texels](const Shrunk& s) { return s.texels == texels; });
    if (set == shrunk_.end()) {
        shrunk_.push_front({texels, {}});
        if (shrunk_.size() > kKeptSizes) shrunk_.pop_back();
    } else {
        shrunk_.splice(shrunk_.begin(), shrunk_, set);
    }
    Tiles& tiles = shrunk_.front().tiles;
    for (const auto& [face, art] : art_) {
        if (tiles.contains(face)) continue;
        if (!art || texels < 1) {
            tiles[face];
            continue;
        }
        const int side = static_cast<int>(std::lround(art->frame.originalSize.width));
        tiles[face] = shrink(frameOverWhite(art->frame, art->stored, art->at, side), side, texels);
    }
    return tiles;
}
