// BoardCache: the picture is painted from faces shrunk by area averaging (each texel the mean of
// the art it covers, laid over the white backdrop), so a board of 7-pixel cells keeps every
// border line instead of the stripes a nearest-texel copy gives. The picture is kept at the rest
// size doubled as often as the zoom needs, and the draw shrinks it by less than half with linear
// filtering, which loses no texel either.
#include "game/board/BoardCache.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/renderer.h"
#include "engine/sprite.h"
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

BoardCache::BoardCache(std::vector<engine::Sprite*> sprites, int columns, int rows, float cellSize,
                       engine::Vec2 origin)
    : sprites_(std::move(sprites)),
      columns_(columns),
      rows_(rows),
      cellSize_(cellSize),
      origin_(origin) {}

void BoardCache::cellChanged(std::size_t index) {
    if (index >= sprites_.size() || rows_ <= 0) return;
    const int column = static_cast<int>(index) / rows_, row = static_cast<int>(index) % rows_;
    if (dirtyColumn1_ < dirtyColumn0_) {
        dirtyColumn0_ = dirtyColumn1_ = column;
        dirtyRow0_ = dirtyRow1_ = row;
        return;
    }
    dirtyColumn0_ = std::min(dirtyColumn0_, column);
    dirtyColumn1_ = std::max(dirtyColumn1_, column);
    dirtyRow0_ = std::min(dirtyRow0_, row);
    dirtyRow1_ = std::max(dirtyRow1_, row);
}

int BoardCache::finestNeeded(float screenPixels, float pixelScale) const {
    if (sprites_.empty() || !sprites_.front()->getSpriteFrame()) return 0;
    const float artSide = sprites_.front()->getSpriteFrame()->originalSize.width;
    const int art = static_cast<int>(std::lround(artSide));
    int texels = std::max(1, static_cast<int>(std::ceil(cellSize_ * pixelScale - 1e-3f)));
    while (static_cast<float>(texels) < screenPixels - 1e-3f && texels < art) {
        texels = std::min(art, texels * 2);
    }
    return static_cast<float>(texels) < screenPixels - 1e-3f ? 0 : texels;
}

int BoardCache::texelsFor(float screenPixels, float pixelScale) const {
    const int texels = finestNeeded(screenPixels, pixelScale);
    const long area = static_cast<long>(texels) * texels * columns_ * rows_;
    return area <= kMaxPictureTexels ? texels : 0;
}

void BoardCache::draw(engine::Renderer& renderer, const engine::AffineTransform& world,
                      uint8_t opacity) {
    if (opacity == 0 || sprites_.size() != static_cast<size_t>(columns_) * rows_) return;
    const float scale = std::max(std::hypot(world.a, world.b), std::hypot(world.c, world.d));
    const float pixelScale = renderer.getPixelScale();
    const float screenPixels = cellSize_ * scale * pixelScale;
    const int texels = texelsFor(screenPixels, pixelScale);
    if (texels != 0 && (texels != texels_ || sheetMode_)) startPicture(texels);
    if (texels != 0 && picture_) {
        paintChanged();
        drawPicture(renderer, world, opacity);
        drawnTexels_ = texels;
        return;
    }
    drawnTexels_ = 0;
    const int sheetTexels = texels == 0 ? finestNeeded(screenPixels, pixelScale) : 0;
    if (sheetTexels != 0 && (sheetTexels != texels_ || !sheetMode_)) startSheet(sheetTexels);
    if (sheetTexels != 0 && sheet_) {
        drawFromSheet(renderer, world, opacity);
        return;
    }
    drawFromAtlas(renderer, world, opacity);
}

void BoardCache::startPicture(int texels) {
    tiles_.clear();
    sheet_.reset();
    sheetSlots_.clear();
    sheetMode_ = false;
    texels_ = texels;
    picture_ = engine::Texture::createCanvas(columns_ * texels, rows_ * texels);
    if (!picture_) return;
    // Faces are laid over white, so every texel is opaque.
    picture_->setOpaque(true);
    dirtyColumn0_ = dirtyRow0_ = 0;
    dirtyColumn1_ = columns_ - 1;
    dirtyRow1_ = rows_ - 1;
}

void BoardCache::startSheet(int texels) {
    tiles_.clear();
    picture_.reset();
    sheetMode_ = true;
    texels_ = texels;
    fillSheet();
}

void BoardCache::fillSheet() {
    sheet_.reset();
    sheetSlots_.clear();
    if (sprites_.empty() || !tileFor(*sprites_.front())) return;
    std::vector<const std::vector<uint8_t>*> tiles;
    for (const auto& [name, tile] : tiles_) {
        if (tile.empty()) continue;
        sheetSlots_[name] = static_cast<int>(tiles.size());
        tiles.push_back(&tile);
    }
    if (tiles.empty()) return;
    const int t = texels_;
    sheetColumns_ = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles.size()))));
    const int sheetRows = (static_cast<int>(tiles.size()) + sheetColumns_ - 1) / sheetColumns_;
    engine::Texture::Patch patch;
    patch.pixels.width = sheetColumns_ * t;
    patch.pixels.height = sheetRows * t;
    patch.pixels.rgba.assign(static_cast<size_t>(patch.pixels.width) * patch.pixels.height * 4,
                             255);
    const size_t pitch = static_cast<size_t>(patch.pixels.width) * 4;
    for (size_t slot = 0; slot < tiles.size(); ++slot) {
        const int column = static_cast<int>(slot) % sheetColumns_;
        const int row = static_cast<int>(slot) / sheetColumns_;
        uint8_t* corner = patch.pixels.rgba.data() + static_cast<size_t>(row) * t * pitch +
                          static_cast<size_t>(column) * t * 4;
        for (int y = 0; y < t; ++y) {
            std::copy_n(tiles[slot]->data() + static_cast<size_t>(y) * t * 4, t * 4,
                        corner + y * pitch);
        }
    }
    sheet_ = engine::Texture::createCanvas(patch.pixels.width, patch.pixels.height);
    if (!sheet_) return;
    sheet_->setOpaque(true);
    // The patch was cut to the canvas just made for it.
    static_cast<void>(sheet_->writePixels(patch));
}

void BoardCache::paintChanged() {
    if (dirtyColumn1_ < dirtyColumn0_) return;
    paintCells(dirtyColumn0_, dirtyRow0_, dirtyColumn1_, dirtyRow1_);
    dirtyColumn1_ = dirtyRow1_ = -1;
    dirtyColumn0_ = dirtyRow0_ = 0;
}

void BoardCache::paintCells(int column0, int row0, int column1, int row1) {
    const int t = texels_;
    engine::Texture::Patch patch;
    patch.x = column0 * t;
    // Rows of the picture run from the top, the board's rows from the bottom.
    patch.y = (rows_ - 1 - row1) * t;
    patch.pixels.width = (column1 - column0 + 1) * t;
    patch.pixels.height = (row1 - row0 + 1) * t;
    patch.pixels.rgba.assign(static_cast<size_t>(patch.pixels.width) * patch.pixels.height * 4,
                             255);
    const size_t pitch = static_cast<size_t>(patch.pixels.width) * 4;
    for (int column = column0; column <= column1; ++column) {
        for (int row = row0; row <= row1; ++row) {
            const engine::Sprite* sprite = sprites_[static_cast<size_t>(column) * rows_ + row];
            const std::vector<uint8_t>* tile = tileFor(*sprite);
            if (!tile || tile->empty() || !sprite->isVisible()) continue;
            uint8_t* corner = patch.pixels.rgba.data() +
                              static_cast<size_t>(row1 - row) * t * pitch +
                              static_cast<size_t>(column - column0) * t * 4;
            for (int y = 0; y < t; ++y) {
                std::copy_n(tile->data() + static_cast<size_t>(y) * t * 4, t * 4,
                            corner + y * pitch);
            }
        }
    }
    // The patch lies inside the picture: it covers whole cells of the board it was made for.
    static_cast<void>(picture_->writePixels(patch));
}

const std::vector<uint8_t>* BoardCache::tileFor(const engine::Sprite& sprite) {
    const std::string& name = sprite.getSpriteFrameName();
    if (auto it = tiles_.find(name); it != tiles_.end()) return &it->second;
    const auto& frame = sprite.getSpriteFrame();
    if (!frame || !frame->texture) return nullptr;
    // Reading the atlas is the costly part: every face is shrunk while it is at hand, and only
    // the faces' own rectangles are read out of it.
    const engine::Texture& atlas = *frame->texture;
    std::set<std::string> names = everyFace();
    names.insert(name);
    const engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    struct Face {
        const std::string* name;
        const engine::SpriteFrame* frame;
        int side;
    };
    std::vector<Face> faces;
    std::vector<engine::Texture::TexelRect> rects;
    for (const std::string& face : names) {
        const engine::SpriteFrame* found =
            face == name ? &*frame : frames->getSpriteFrameByName(face);
        tiles_[face];
        if (!found || found->texture.get() != &atlas) continue;
        const int side = static_cast<int>(std::lround(found->originalSize.width));
        const engine::Texture::TexelRect rect =
            storedRect(*found, atlas.getPixelsWide(), atlas.getPixelsHigh());
        if (side < 1 || rect.width < 1) continue;
        faces.push_back({&face, found, side});
        rects.push_back(rect);
    }
    if (const auto stored = atlas.readRects(rects)) {
        for (size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            tiles_[*f.name] =
                shrink(frameOverWhite(*f.frame, (*stored)[i], rects[i], f.side), f.side, texels_);
        }
    }
    return &tiles_[name];
}

void BoardCache::drawPicture(engine::Renderer& renderer, const engine::AffineTransform& world,
                             uint8_t opacity) {
    const float x0 = origin_.x, y0 = origin_.y;
    const float x1 = x0 + cellSize_ * columns_, y1 = y0 + cellSize_ * rows_;
    const engine::Color4B colour{255, 255, 255, opacity};
    const engine::Vertex vertices[4] = {{world.apply({x0, y0}), {0, 1}, colour},
                                        {world.apply({x1, y0}), {1, 1}, colour},
                                        {world.apply({x0, y1}), {0, 0}, colour},
                                        {world.apply({x1, y1}), {1, 0}, colour}};
    if (engine::isOutsideVisibleArea(renderer, vertices)) return;
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(picture_.get(), vertices, kIndices);
}

std::array<int, 4> BoardCache::cellsInView(engine::Renderer& renderer,
                                           const engine::AffineTransform& world) const {
    // The visible area brought back into this node's space.
    const engine::Rect area = world.inverse().apply(engine::visibleArea(renderer));
    const auto first = [this](float from, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((from - origin) / cellSize_)), 0, count);
    };
    return {first(area.getMinX(), origin_.x, columns_),
            first(area.getMaxX(), origin_.x, columns_ - 1), first(area.getMinY(), origin_.y, rows_),
            first(area.getMaxY(), origin_.y, rows_ - 1)};
}

void BoardCache::drawFromSheet(engine::Renderer& renderer, const engine::AffineTransform& world,
                               uint8_t opacity) {
    const auto [column0, column1, row0, row1] = cellsInView(renderer, world);
    const float su = static_cast<float>(texels_) / static_cast<float>(sheet_->getPixelsWide());
    const float sv = static_cast<float>(texels_) / static_cast<float>(sheet_->getPixelsHigh());
    const engine::Color4B colour{255, 255, 255, opacity};
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    for (int column = column0; column <= column1; ++column) {
        for (int row = row0; row <= row1; ++row) {
            const engine::Sprite* sprite = sprites_[static_cast<size_t>(column) * rows_ + row];
            if (!sprite->isVisible()) continue;
            auto slot = sheetSlots_.find(sprite->getSpriteFrameName());
            if (slot == sheetSlots_.end()) {
                // A face the sheet lacks: it is shrunk and the sheet laid out again.
                const std::vector<uint8_t>* tile = tileFor(*sprite);
                if (!tile || tile->empty()) continue;
                fillSheet();
                if (!sheet_) return;
                drawFromSheet(renderer, world, opacity);
                return;
            }
            const float u0 = static_cast<float>(slot->second % sheetColumns_) * su;
            const float v0 = static_cast<float>(slot->second / sheetColumns_) * sv;
            const float x0 = origin_.x + cellSize_ * static_cast<float>(column);
            const float y0 = origin_.y + cellSize_ * static_cast<float>(row);
            const int base = static_cast<int>(vertices.size());
            vertices.push_back({world.apply({x0, y0}), {u0, v0 + sv}, colour});
            vertices.push_back({world.apply({x0 + cellSize_, y0}), {u0 + su, v0 + sv}, colour});
            vertices.push_back({world.apply({x0, y0 + cellSize_}), {u0, v0}, colour});
            vertices.push_back(
                {world.apply({x0 + cellSize_, y0 + cellSize_}), {u0 + su, v0}, colour});
            for (const int i : {0, 1, 2, 2, 1, 3}) indices.push_back(base + i);
        }
    }
    if (!indices.empty()) renderer.drawTriangles(sheet_.get(), vertices, indices);
}

void BoardCache::drawFromAtlas(engine::Renderer& renderer, const engine::AffineTransform& world,
                               uint8_t opacity) {
    const auto [column0, column1, row0, row1] = cellsInView(renderer, world);
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    const engine::Texture* texture = nullptr;
    const auto flush = [&] {
        if (!indices.empty()) renderer.drawTriangles(texture, vertices, indices);
        vertices.clear();
        indices.clear();
    };
    for (int column = column0; column <= column1; ++column) {
        for (int row = row0; row <= row1; ++row) {
            const engine::Sprite* sprite = sprites_[static_cast<size_t>(column) * rows_ + row];
            if (!sprite->isVisible()) continue;
            if (sprite->getTexture() != texture) {
                flush();
                texture = sprite->getTexture();
            }
            sprite->appendQuad(vertices, indices, world.concat(sprite->getNodeToParentTransform()),
                               opacity);
        }
    }
    flush();
}
