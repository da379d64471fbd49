// BoardCache: draws the board's cells from one picture of them at the board's rest size,
// repainted only where a cell's face changed, as a single textured quad at the board's current
// pan and zoom; zoomed in further, the cells in view are drawn from a sheet of every face at the
// size the zoom needs. Memory stays within a fixed budget whatever the zoom: the rest picture
// (cells x rest size squared texels: 1.2 MB on the largest board in the default window), one
// sheet (the 22 faces in a 5 x 5 grid, at most 73 x 73 texels each: 0.5 MB) and the faces' art
// (CellFaces: 0.5 MB, and two sets of them shrunk).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {
class Sprite;
}  // namespace engine

class BoardCache : public engine::Node {
  public:
    // The picture never holds more texels than this (a large window's rest size); past it the
    // cells in view are drawn one by one from the face sheet.
    static constexpr long kMaxPictureTexels = 2'600'000;

    // `sprites`: the cells' sprites (index = column × rows + row), whose frames are the faces
    // to show; they live in a hidden batch under the same parent, at the same place as this
    // node. Cell (0, 0) has its lower-left corner at `origin`; cells are `cellSize` wide.
    BoardCache(std::vector<engine::Sprite*> sprites, int columns, int rows, float cellSize,
               engine::Vec2 origin);

    // The sprite of this cell shows another face: its square of the picture is repainted before
    // the next draw.
    void cellChanged(std::size_t index);

    // How much larger than its own size the board is drawn at rest (the layout's scale of the
    // board's frame); the rest picture is made at that size.
    void setRestScale(float scale);

    // Texels per cell side of the picture last drawn; 0 when the cells were drawn one by one.
    int getCellTexels() const { return drawnTexels_; }
    // Texels per cell side of the face sheet last drawn from; 0 when none was.
    int getSheetTexels() const { return drawnSheetTexels_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& world,
              uint8_t opacity) override;

  private:
    // The texels per cell side for cells shown `screenPixels` wide: the rest size doubled until
    // it is at least that, never more than the art has; 0 when the art is too coarse.
    int finestNeeded(float screenPixels, float pixelScale) const;
    // The same for the picture, which is only ever at the rest size; 0 when the zoom needs
    // more, or when that picture would be too large.
    int texelsFor(float screenPixels, float pixelScale) const;
    void startPicture(int texels);
    // Lays every face, shrunk to `texels`, side by side into the sheet.
    void fillSheet(int texels);
    // Paints the cells changed since the picture was last painted into it.
    void paintChanged();
    void paintCells(int column0, int row0, int column1, int row1);
    // The faces at `texels` a side, the face of `sprite` among them; nullptr without atlas art.
    const std::map<std::string, std::vector<uint8_t>, std::less<>>* tilesFor(
        const engine::Sprite& sprite, int texels);
    void drawPicture(engine::Renderer& renderer, const engine::AffineTransform& world,
                     uint8_t opacity);
    void drawFromSheet(engine::Renderer& renderer, const engine::AffineTransform& world,
                       uint8_t opacity);
    // True when the sprite shows a face with pixels that the sheet has no slot for yet.
    bool sheetLacks(const engine::Sprite& sprite);
    void drawFromAtlas(engine::Renderer& renderer, const engine::AffineTransform& world,
                       uint8_t opacity);
    // The cells in view, as first and last column and row.
    std::array<int, 4> cellsInView(engine::Renderer& renderer,
                                   const engine::AffineTransform& world) const;

    std::vector<engine::Sprite*> sprites_;
    int columns_;
    int rows_;
    float cellSize_;
    float restScale_ = 1.f;
    engine::Vec2 origin_;

    // The cells at pictureTexels_ a side; kept while the zoom draws from the sheet, and brought
    // up to date when the board is back at rest.
    std::shared_ptr<engine::Texture> picture_;
    int pictureTexels_ = 0;
    // Every face over white at sheetTexels_ a side, opaque, in slots of a grid sheetColumns_
    // wide; the slot of each face by frame name.
    std::shared_ptr<engine::Texture> sheet_;
    std::map<std::string, int, std::less<>> sheetSlots_;
    int sheetColumns_ = 0;
    int sheetTexels_ = 0;
    int drawnTexels_ = 0;
    int drawnSheetTexels_ = 0;
    // Cells changed since the picture was last painted, as a bounding box (empty: first > last).
    int dirtyColumn0_ = 0, dirtyRow0_ = 0, dirtyColumn1_ = -1, dirtyRow1_ = -1;
    // The sheet slot of each cell's face, looked up again once the cell changed (kUnknownSlot);
    // -1 for a cell with no face to draw.
    static constexpr int kUnknownSlot = -2;
    std::vector<int> cellSlots_;
    // The last draw from the sheet, given again as it is while the board's place, its opacity,
    // the cells in view and their faces stay as they were (a frame where only the HUD moves).
    struct SheetDraw {
        engine::AffineTransform world;
        uint8_t opacity = 0;
        std::array<int, 4> cells{};
        bool valid = false;
    };
    SheetDraw sheetDrawn_;
    std::vector<engine::Vertex> sheetVertices_;
    std::vector<int> sheetIndices_;
};
