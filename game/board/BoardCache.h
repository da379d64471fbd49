// BoardCache: draws the board's cells from one picture of them, repainted only where a cell's
// face changed, as a single textured quad at the board's current pan and zoom; zoomed in past
// the finest picture, the cells in view are drawn from a sheet of every face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {
class Sprite;
}  // namespace engine

class BoardCache : public engine::Node {
  public:
    // The picture never holds more texels than this; zoomed in further, the cells in view are
    // drawn one by one from the face sheet, which is cheap because few of them are in view.
    static constexpr long kMaxPictureTexels = 2'600'000;

    // `sprites`: the cells' sprites (index = column × rows + row), whose frames are the faces
    // to show; they live in a hidden batch under the same parent, at the same place as this
    // node. Cell (0, 0) has its lower-left corner at `origin`; cells are `cellSize` wide.
    BoardCache(std::vector<engine::Sprite*> sprites, int columns, int rows, float cellSize,
               engine::Vec2 origin);

    // The sprite of this cell shows another face: its square of the picture is repainted before
    // the next draw.
    void cellChanged(std::size_t index);

    // Texels per cell side of the picture last drawn; 0 when the cells were drawn one by one.
    int getCellTexels() const { return drawnTexels_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& world,
              uint8_t opacity) override;

  private:
    // The texels per cell side for cells shown `screenPixels` wide: the rest size doubled until
    // it is at least that, never more than the art has; 0 when the art is too coarse.
    int finestNeeded(float screenPixels, float pixelScale) const;
    // The same for the picture; 0 also when that picture would be too large.
    int texelsFor(float screenPixels, float pixelScale) const;
    void startPicture(int texels);
    // Lays every face, shrunk to `texels`, side by side into the sheet (the picture is let go).
    void startSheet(int texels);
    void fillSheet();
    // Paints the cells changed since the last draw into the picture.
    void paintChanged();
    void paintCells(int column0, int row0, int column1, int row1);
    const std::vector<uint8_t>* tileFor(const engine::Sprite& sprite);
    void drawPicture(engine::Renderer& renderer, const engine::AffineTransform& world,
                     uint8_t opacity);
    void drawFromSheet(engine::Renderer& renderer, const engine::AffineTransform& world,
                       uint8_t opacity);
    void drawFromAtlas(engine::Renderer& renderer, const engine::AffineTransform& world,
                       uint8_t opacity);
    // The cells in view, as first and last column and row.
    std::array<int, 4> cellsInView(engine::Renderer& renderer,
                                   const engine::AffineTransform& world) const;

    std::vector<engine::Sprite*> sprites_;
    int columns_;
    int rows_;
    float cellSize_;
    engine::Vec2 origin_;

    std::shared_ptr<engine::Texture> picture_;
    // Every face over white at texels_ a side, opaque, in slots of a grid sheetColumns_ wide,
    // drawn from when sheetMode_; the slot of each face by frame name.
    std::shared_ptr<engine::Texture> sheet_;
    std::map<std::string, int, std::less<>> sheetSlots_;
    int sheetColumns_ = 0;
    bool sheetMode_ = false;
    int texels_ = 0;
    int drawnTexels_ = 0;
    // Shrunk faces at the picture's (or the sheet's) size, by frame name; a face that cannot be
    // shrunk (no atlas pixels) maps to an empty vector.
    std::map<std::string, std::vector<uint8_t>, std::less<>> tiles_;
    // Cells changed since the picture was last painted, as a bounding box (empty: first > last).
    int dirtyColumn0_ = 0, dirtyRow0_ = 0, dirtyColumn1_ = -1, dirtyRow1_ = -1;
};
