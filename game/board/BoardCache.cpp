// BoardCache: the picture and the sheet are painted from faces shrunk by area averaging
// (CellFaces). The rest picture is drawn shrunk by less than half with linear filtering, which
// loses no texel; the sheet is kept at the rest size doubled as often as the zoom needs. A
// zoomed board is drawn from the sheet rather than from a picture of every cell at the zoom's
// size: few cells are in view, and a picture that size (and the renderer's scaled copies of it
// at every step of a pinch) would cost many times the memory of the rest of the game.
#include "game/board/BoardCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/renderer.h"
#include "engine/sprite.h"
#include "game/board/CellFaces.h"

namespace {

// Rows of cells painted into the picture at a time, so painting it whole needs no second
// picture-sized buffer.
constexpr int kPaintBandRows = 8;

}  // namespace

// Sprites come column by column, the cell at (column, row) at index column * rows + row, the order
// the painting and drawing loops rely on. The pointers are borrowed, so the sprites have to
// outlive their use here.
BoardCache::BoardCache(std::vector<engine::Sprite*> sprites, int columns, int rows, float cellSize,
                       engine::Vec2 origin)
    : sprites_(std::move(sprites)),
      columns_(columns),
      rows_(rows),
      cellSize_(cellSize),
      origin_(origin) {}

// Marks one cell for repainting. With 10 rows, index 23 is column 2, row 3. Whoever changes a
// sprite's face or visibility has to call this: the picture repaints only marked cells, and the
// sheet path reuses the slot and geometry it remembers until they are dropped here.
void BoardCache::cellChanged(std::size_t index) {
    if (index >= sprites_.size() || rows_ <= 0) return;
    if (index < cellSlots_.size()) cellSlots_[index] = kUnknownSlot;
    sheetDrawn_.valid = false;
    const int column = static_cast<int>(index) / rows_, row = static_cast<int>(index) % rows_;
    // The last column lying before the first means nothing is marked yet, so the rectangle starts
    // as this one cell.
    if (dirtyColumn1_ < dirtyColumn0_) {
        dirtyColumn0_ = dirtyColumn1_ = column;
        dirtyRow0_ = dirtyRow1_ = row;
        return;
    }
    // The marks are kept as one bounding rectangle, not a list: changes at (1, 1) and (4, 3)
    // repaint the 12 cells of columns 1 to 4 and rows 1 to 3.
    dirtyColumn0_ = std::min(dirtyColumn0_, column);
    dirtyColumn1_ = std::max(dirtyColumn1_, column);
    dirtyRow0_ = std::min(dirtyRow0_, row);
    dirtyRow1_ = std::max(dirtyRow1_, row);
}

void BoardCache::setRestScale(float scale) {
    // Written as a negated test so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0) || scale == restScale_) return;
    restScale_ = scale;
    markDirty();
}

// Finds the texels per cell side that cover `screenPixels`: the rest size, doubled as often as
// needed and capped at the width of the artwork. With a rest size of 20 and artwork of 90, a cell
// 50 pixels wide gets 80 (20, 40, 80), one of 85 gets 90, and one of 100 gets 0, which sends draw
// to the atlas. The first sprite's frame stands for the whole board.
int BoardCache::finestNeeded(float screenPixels, float pixelScale) const {
    if (sprites_.empty() || !sprites_.front()->getSpriteFrame()) return 0;
    const float artSide = sprites_.front()->getSpriteFrame()->originalSize.width;
    const int art = static_cast<int>(std::lround(artSide));
    // The small allowance keeps float error from adding a texel: 24.0004 gives 24, not 25.
    // texelsFor has to use the same expression, since it compares its result with this one for
    // equality.
    int texels =
        std::max(1, static_cast<int>(std::ceil(cellSize_ * restScale_ * pixelScale - 1e-3f)));
    while (static_cast<float>(texels) < screenPixels - 1e-3f && texels < art) {
        texels = std::min(art, texels * 2);
    }
    return static_cast<float>(texels) < screenPixels - 1e-3f ? 0 : texels;
}

// Says whether the whole-board picture may serve: only when the rest size is enough for the screen
// and the picture stays within the texel limit. A 0 from finestNeeded cannot match, as the rest
// size is at least 1. A board too large for a picture therefore goes to the sheet even at rest.
int BoardCache::texelsFor(float screenPixels, float pixelScale) const {
    const int texels = finestNeeded(screenPixels, pixelScale);
    const int rest =
        std::max(1, static_cast<int>(std::ceil(cellSize_ * restScale_ * pixelScale - 1e-3f)));
    const long area = static_cast<long>(texels) * texels * columns_ * rows_;
    return texels == rest && area <= kMaxPictureTexels ? texels : 0;
}

// Tries the picture first, then the sheet, then the atlas. Picture and sheet are rebuilt here only
// when their texel size changes; changed cells are painted just before the picture is shown.
void BoardCache::draw(engine::Renderer& renderer, const engine::AffineTransform& world,
                      uint8_t opacity) {
    if (opacity == 0 || sprites_.size() != static_cast<size_t>(columns_) * rows_) return;
    // The lengths of the transformed axes give the scale whatever the rotation: a quarter turn at
    // double size has a = 0 and b = 2, still 2. The larger axis decides, so neither direction runs
    // short of texels.
    const float scale = std::max(std::hypot(world.a, world.b), std::hypot(world.c, world.d));
    const float pixelScale = renderer.getPixelScale();
    const float screenPixels = cellSize_ * scale * pixelScale;
    const int texels = texelsFor(screenPixels, pixelScale);
    // Both stay 0 when the atlas path is taken.
    drawnTexels_ = drawnSheetTexels_ = 0;
    if (texels != 0 && texels != pictureTexels_) startPicture(texels);
    if (texels != 0 && picture_) {
        paintChanged();
        drawPicture(renderer, world, opacity);
        drawnTexels_ = texels;
        return;
    }
    // The sheet is considered only when the picture was ruled out by size. If the picture was
    // wanted but its canvas could not be made, this is 0 and the atlas draws.
    const int sheetTexels = texels == 0 ? finestNeeded(screenPixels, pixelScale) : 0;
    if (sheetTexels != 0 && sheetTexels != sheetTexels_) fillSheet(sheetTexels);
    if (sheetTexels != 0 && sheet_) {
        drawFromSheet(renderer, world, opacity);
        drawnSheetTexels_ = sheetTexels;
        return;
    }
    drawFromAtlas(renderer, world, opacity);
}

void BoardCache::startPicture(int texels) {
    // The old picture goes first, so two are never held at once.
    picture_.reset();
    // Noted before the canvas is made, so a failed attempt is not repeated on every draw at the
    // same size.
    pictureTexels_ = texels;
    picture_ = engine::Texture::createCanvas(columns_ * texels, rows_ * texels);
    if (!picture_) return;
    // Faces are laid over white, so every texel is opaque.
    picture_->setOpaque(true);
    // A new canvas holds no faces yet, so the whole board is marked and the next paintChanged
    // fills it.
    dirtyColumn0_ = dirtyRow0_ = 0;
    dirtyColumn1_ = columns_ - 1;
    dirtyRow1_ = rows_ - 1;
}

// Gives the face tiles of `texels` side, keyed by frame name, or null when the sprite has no frame
// or texture. The result points at the set CellFaces hands out, not at a copy.
const std::map<std::string, std::vector<uint8_t>, std::less<>>* BoardCache::tilesFor(
    const engine::Sprite& sprite, int texels) {
    const auto& frame = sprite.getSpriteFrame();
    if (!frame || !frame->texture) return nullptr;
    return &CellFaces::getInstance().tilesAt(sprite.getSpriteFrameName(), *frame, texels);
}

// Packs each face that has pixels into one grid texture and numbers its slot. The cells'
// remembered slots and the kept geometry are dropped first, because a new layout can move a face
// to another slot.
void BoardCache::fillSheet(int texels) {
    sheet_.reset();
    sheetSlots_.clear();
    cellSlots_.assign(sprites_.size(), kUnknownSlot);
    sheetDrawn_.valid = false;
    // Set ahead of the early returns: when no sheet results, draw sees the size as already tried
    // and falls through to the atlas instead of refilling each time.
    sheetTexels_ = texels;
    const auto* faces = sprites_.empty() ? nullptr : tilesFor(*sprites_.front(), texels);
    if (!faces) return;
    std::vector<const std::vector<uint8_t>*> tiles;
    for (const auto& [name, tile] : *faces) {
        // A face without pixels gets no slot, and cells showing it are skipped by drawFromSheet.
        if (tile.empty()) continue;
        sheetSlots_[name] = static_cast<int>(tiles.size());
        tiles.push_back(&tile);
    }
    if (tiles.empty()) return;
    const int t = texels;
    // A nearly square grid: 7 faces make 3 columns and 3 rows, 5 faces make 3 columns and 2 rows.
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
        // Slot 4 in a grid 3 wide is column 1, row 1, so with tiles of 32 texels its corner lies
        // 32 texel rows down and 32 texels to the right.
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

// Brings the picture up to date. While the board is drawn from the sheet or atlas, marks simply
// gather, and they are painted here once the picture is used again.
void BoardCache::paintChanged() {
    if (dirtyColumn1_ < dirtyColumn0_) return;
    // Bands run from the highest row down: rows 0 to 19 are painted as 19 to 12, 11 to 4 and 3 to
    // 0, the last cut short by the max.
    for (int row1 = dirtyRow1_; row1 >= dirtyRow0_; row1 -= kPaintBandRows) {
        paintCells(dirtyColumn0_, std::max(dirtyRow0_, row1 - kPaintBandRows + 1), dirtyColumn1_,
                   row1);
    }
    // Back to the empty rectangle that cellChanged and the test above recognise.
    dirtyColumn1_ = dirtyRow1_ = -1;
    dirtyColumn0_ = dirtyRow0_ = 0;
}

// Composes the cells of an inclusive rectangle in memory and writes them to the picture in one
// patch.
void BoardCache::paintCells(int column0, int row0, int column1, int row1) {
    const int t = pictureTexels_;
    const auto* tiles = sprites_.empty() ? nullptr : tilesFor(*sprites_.front(), t);
    if (!tiles) return;
    engine::Texture::Patch patch;
    patch.x = column0 * t;
    // Rows of the picture run from the top, the board's rows from the bottom.
    patch.y = (rows_ - 1 - row1) * t;
    patch.pixels.width = (column1 - column0 + 1) * t;
    patch.pixels.height = (row1 - row0 + 1) * t;
    // Starting from opaque white means a hidden sprite or a face without pixels replaces what the
    // cell showed before with white.
    patch.pixels.rgba.assign(static_cast<size_t>(patch.pixels.width) * patch.pixels.height * 4,
                             255);
    const size_t pitch = static_cast<size_t>(patch.pixels.width) * 4;
    for (int column = column0; column <= column1; ++column) {
        for (int row = row0; row <= row1; ++row) {
            const engine::Sprite* sprite = sprites_[static_cast<size_t>(column) * rows_ + row];
            if (!sprite->isVisible()) continue;
            auto tile = tiles->find(sprite->getSpriteFrameName());
            if (tile == tiles->end()) {
                // A face none of the others named: read it, then the set is whole again.
                tiles = tilesFor(*sprite, t);
                if (!tiles) return;
                tile = tiles->find(sprite->getSpriteFrameName());
                if (tile == tiles->end()) continue;
            }
            if (tile->second.empty()) continue;
            // Counting rows from `row1` turns the board's upward rows into the patch's downward
            // ones: the highest row lands at the top.
            uint8_t* corner = patch.pixels.rgba.data() +
                              static_cast<size_t>(row1 - row) * t * pitch +
                              static_cast<size_t>(column - column0) * t * 4;
            for (int y = 0; y < t; ++y) {
                std::copy_n(tile->second.data() + static_cast<size_t>(y) * t * 4, t * 4,
                            corner + y * pitch);
            }
        }
    }
    // The patch lies inside the picture: it covers whole cells of the board it was made for.
    static_cast<void>(picture_->writePixels(patch));
}

void BoardCache::drawPicture(engine::Renderer& renderer, const engine::AffineTransform& world,
                             uint8_t opacity) {
    const float x0 = origin_.x, y0 = origin_.y;
    const float x1 = x0 + cellSize_ * columns_, y1 = y0 + cellSize_ * rows_;
    const engine::Color4B colour{255, 255, 255, opacity};
    // Texture v runs downward while board y runs upward, so the bottom corners take v = 1 and the
    // top corners v = 0.
    const engine::Vertex vertices[4] = {{world.apply({x0, y0}), {0, 1}, colour},
                                        {world.apply({x1, y0}), {1, 1}, colour},
                                        {world.apply({x0, y1}), {0, 0}, colour},
                                        {world.apply({x1, y1}), {1, 0}, colour}};
    if (engine::isOutsideVisibleArea(renderer, vertices)) return;
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(picture_.get(), vertices, kIndices);
}

// Returns first column, last column, first row and last row, both ends inclusive.
std::array<int, 4> BoardCache::cellsInView(engine::Renderer& renderer,
                                           const engine::AffineTransform& world) const {
    // The visible area brought back into this node's space.
    const engine::Rect area = world.inverse().apply(engine::visibleArea(renderer));
    const auto first = [this](float from, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((from - origin) / cellSize_)), 0, count);
    };
    // The first cell may clamp to the count but the last only to count - 1, so a view past the
    // right or top edge gives an empty range. With 9 columns of 10 units from origin 0, a view
    // from 25 to 61 gives columns 2 to 6, and one starting at 120 gives 9 to 8, over which the
    // loops do nothing.
    return {first(area.getMinX(), origin_.x, columns_),
            first(area.getMaxX(), origin_.x, columns_ - 1), first(area.getMinY(), origin_.y, rows_),
            first(area.getMaxY(), origin_.y, rows_ - 1)};
}

// Draws the cells in view as textured quads from the sheet. The geometry is kept, so a frame with
// the same transform, opacity and cells, and no cell changed since, only submits it again.
void BoardCache::drawFromSheet(engine::Renderer& renderer, const engine::AffineTransform& world,
                               uint8_t opacity) {
    const std::array<int, 4> cells = cellsInView(renderer, world);
    const engine::AffineTransform& w = sheetDrawn_.world;
    if (sheetDrawn_.valid && sheetDrawn_.opacity == opacity && sheetDrawn_.cells == cells &&
        w.a == world.a && w.b == world.b && w.c == world.c && w.d == world.d && w.tx == world.tx &&
        w.ty == world.ty) {
        if (!sheetIndices_.empty())
            renderer.drawTriangles(sheet_.get(), sheetVertices_, sheetIndices_);
        return;
    }
    const auto [column0, column1, row0, row1] = cells;
    // The share of the sheet one tile covers: 32 texels in a sheet 96 wide is a third.
    const float su = static_cast<float>(sheetTexels_) / static_cast<float>(sheet_->getPixelsWide());
    const float sv = static_cast<float>(sheetTexels_) / static_cast<float>(sheet_->getPixelsHigh());
    const engine::Color4B colour{255, 255, 255, opacity};
    sheetVertices_.clear();
    sheetIndices_.clear();
    const size_t inView = static_cast<size_t>(std::max(0, column1 - column0 + 1)) *
                          static_cast<size_t>(std::max(0, row1 - row0 + 1));
    sheetVertices_.reserve(inView * 4);
    sheetIndices_.reserve(inView * 6);
    for (int column = column0; column <= column1; ++column) {
        for (int row = row0; row <= row1; ++row) {
            const size_t index = static_cast<size_t>(column) * rows_ + row;
            int& slot = cellSlots_[index];
            if (slot == kUnknownSlot) {
                const engine::Sprite* sprite = sprites_[index];
                const auto found = sheetSlots_.find(sprite->getSpriteFrameName());
                // sheetLacks has to confirm that the face has pixels. A face without any gets no
                // slot in fillSheet either, so refilling for it would lead straight back here.
                if (sprite->isVisible() && found == sheetSlots_.end() && sheetLacks(*sprite)) {
                    // A face the sheet lacks: it is read and the sheet laid out again.
                    fillSheet(sheetTexels_);
                    if (!sheet_) return;
                    // Drawing starts over because the refill renews the slots and the grid, which
                    // leaves `slot`, `su`, `sv` and the quads built so far out of date.
                    drawFromSheet(renderer, world, opacity);
                    return;
                }
                // -1 records that the cell has nothing to draw, which spares the lookup by name
                // until cellChanged or a refill resets it.
                slot = sprite->isVisible() && found != sheetSlots_.end() ? found->second : -1;
            }
            if (slot < 0) continue;
            const float u0 = static_cast<float>(slot % sheetColumns_) * su;
            const float v0 = static_cast<float>(slot / sheetColumns_) * sv;
            const float x0 = origin_.x + cellSize_ * static_cast<float>(column);
            const float y0 = origin_.y + cellSize_ * static_cast<float>(row);
            const int base = static_cast<int>(sheetVertices_.size());
            sheetVertices_.push_back({world.apply({x0, y0}), {u0, v0 + sv}, colour});
            sheetVertices_.push_back(
                {world.apply({x0 + cellSize_, y0}), {u0 + su, v0 + sv}, colour});
            sheetVertices_.push_back({world.apply({x0, y0 + cellSize_}), {u0, v0}, colour});
            sheetVertices_.push_back(
                {world.apply({x0 + cellSize_, y0 + cellSize_}), {u0 + su, v0}, colour});
            // Two triangles share the quad's four vertices; the third quad starts at base 8 and
            // adds 8, 9, 10, 10, 9, 11.
            for (const int i : {0, 1, 2, 2, 1, 3}) sheetIndices_.push_back(base + i);
        }
    }
    // Marked valid only once the geometry is complete. The key includes the cells in view, as the
    // visible area can change while the transform stays the same.
    sheetDrawn_ = {world, opacity, cells, true};
    if (!sheetIndices_.empty()) renderer.drawTriangles(sheet_.get(), sheetVertices_, sheetIndices_);
}

// Tells a face the sheet was laid out without from one that has no pixels to show. Asking with the
// sprite's own name and frame is what gets a face missing so far read.
bool BoardCache::sheetLacks(const engine::Sprite& sprite) {
    const auto* tiles = tilesFor(sprite, sheetTexels_);
    if (!tiles) return false;
    const auto tile = tiles->find(sprite.getSpriteFrameName());
    return tile != tiles->end() && !tile->second.empty();
}

// Draws the sprites' own frames, for zooms beyond the artwork's size and for when no picture or
// sheet could be made. Nothing is kept between calls, and each sprite's own transform places its
// quad.
void BoardCache::drawFromAtlas(engine::Renderer& renderer, const engine::AffineTransform& world,
                               uint8_t opacity) {
    const auto [column0, column1, row0, row1] = cellsInView(renderer, world);
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    const engine::Texture* texture = nullptr;
    // Consecutive sprites sharing a texture go out in one call.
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
                // The pending quads belong to the previous texture, so they have to be sent before
                // `texture` changes.
                flush();
                texture = sprite->getTexture();
            }
            sprite->appendQuad(vertices, indices, world.concat(sprite->getNodeToParentTransform()),
                               opacity);
        }
    }
    // Sends the last run, which no change of texture has flushed.
    flush();
}
