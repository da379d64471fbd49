// BoardView: builds the board's sprites once and afterwards only swaps their frames, which the
// board's cache repaints; clips the board to the cell area at rest.
#include "game/board/BoardView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/board/BoardCache.h"
#include "game/board/GameScene.h"

namespace {

constexpr engine::Color4B kBoardColour{246, 131, 131, 255};
// Stands in for the cell frames when the atlas is not loaded.
constexpr engine::Color3B kPlainCellColour{190, 190, 190};
constexpr const char* NEW_CELL_FRAME = "block000.png";
// A board of 4680 cells grows the batch from here; the size is the engine's usual start.
constexpr int kBatchCapacity = 29;

std::unique_ptr<engine::Sprite> cellSprite() {
    if (auto sprite = engine::Sprite::createWithSpriteFrameName(NEW_CELL_FRAME)) return sprite;
    return engine::Sprite::createWithColor(kPlainCellColour,
                                           {BoardView::kCellFrameSize, BoardView::kCellFrameSize});
}

}  // namespace

void BoardView::build() {
    const float height = cellAreaHeight();
    board_.setColor4B(kBoardColour);
    board_.setContentSize({kCellAreaWidth + 2 * kBorder, height + 2 * kBorder});

    // White shows through the gaps between the cells. A plain white rectangle rather than a
    // stretched one-pixel image: the software renderer would scale the image over the whole
    // zoomed board before clipping it (a 3500 x 4600 pixel copy per frame at zoom 8). Centred
    // on the cell area itself: one pixel further right, the board colour would show in the
    // gaps along the left edge.
    std::unique_ptr<engine::Sprite> backdrop =
        engine::Sprite::createWithColor(engine::Color3B::kWhite, {kCellAreaWidth, height});
    backdrop->setPosition(kCellAreaWidth / 2 + static_cast<float>(board_.getMarginX()),
                          height / 2 + static_cast<float>(board_.getMarginY()));
    board_.addChild(std::move(backdrop));

    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    const bool atlas = batch != nullptr;
    if (!batch) batch = std::make_unique<engine::Node>();
    engine::Node* cells = board_.addChild(std::move(batch));

    const float scale = board_.getCellScale();
    sprites_.clear();
    sprites_.reserve(board_.cells().size());
    for (int c = 0; c < board_.getColumns(); ++c) {
        for (int r = 0; r < board_.getRows(); ++r) {
            std::unique_ptr<engine::Sprite> sprite = cellSprite();
            sprite->setPosition(cellCentre(c, r));
            sprite->setScale(scale);
            sprites_.push_back(cells->addChild(std::move(sprite)));
        }
    }
    cache_ = nullptr;
    if (atlas) {
        // The sprites keep the faces (and the cells' boxes); the cache draws them.
        cells->setVisible(false);
        cache_ = board_.addChild(std::make_unique<BoardCache>(
            sprites_, board_.getColumns(), board_.getRows(), cellSize(),
            engine::Vec2{static_cast<float>(board_.getMarginX()),
                         static_cast<float>(board_.getMarginY())}));
    }
    shownFrames_.assign(board_.cells().size(), NEW_CELL_FRAME);
    pressed_.assign(board_.cells().size(), 0);

    board_.setDrawSteps([this](engine::Renderer& renderer) { clipOn(renderer); },
                        [this](engine::Renderer& renderer) { clipOff(renderer); });
}

void BoardView::holdWithMine(std::vector<MineCell> before, int column, int row) {
    if (before.size() != board_.cells().size()) return;
    const auto index =
        static_cast<std::size_t>(column) * static_cast<std::size_t>(board_.getRows()) +
        static_cast<std::size_t>(row);
    if (index >= before.size()) return;
    before[index].state = CellState::Exploded;
    held_ = std::move(before);
    // The finger is off the board: no cell is drawn pressed.
    clearPressed();
    refresh();
}

void BoardView::refresh() {
    const std::span<const MineCell> cells =
        held_.empty() ? std::as_const(board_).cells() : std::span<const MineCell>(held_);
    const size_t shown = std::min({cells.size(), shownFrames_.size(), sprites_.size()});
    const int toolMode = board_.getToolMode();
    const bool won = board_.state().won;
    for (size_t i = 0; i < shown; ++i) {
        const char* frame = cells[i].frameName(toolMode, won, pressed_[i] != 0);
        if (frame == shownFrames_[i]) continue;
        shownFrames_[i] = frame;
        static_cast<void>(sprites_[i]->setSpriteFrame(frame));
        if (cache_) cache_->cellChanged(i);
    }
}

std::size_t BoardView::indexOf(const MineCell& cell) const {
    const std::span<const MineCell> cells = std::as_const(board_).cells();
    const auto index =
        static_cast<std::size_t>(cell.column) * static_cast<std::size_t>(board_.getRows()) +
        static_cast<std::size_t>(cell.row);
    return index < cells.size() && &cells[index] == &cell ? index : cells.size();
}

engine::Sprite* BoardView::spriteOf(const MineCell& cell) const {
    const std::size_t index = indexOf(cell);
    return index < sprites_.size() ? sprites_[index] : nullptr;
}

bool BoardView::isPressed(const MineCell& cell) const {
    const std::size_t index = indexOf(cell);
    return index < pressed_.size() && pressed_[index] != 0;
}

void BoardView::setPressed(const MineCell& cell, bool pressed) {
    const std::size_t index = indexOf(cell);
    if (index < pressed_.size()) pressed_[index] = pressed ? 1 : 0;
}

void BoardView::clearPressed() {
    std::fill(pressed_.begin(), pressed_.end(), 0);
}

void BoardView::setRestScale(float scale) {
    if (cache_) cache_->setRestScale(scale);
}

float BoardView::cellSize() const {
    return kCellFrameSize * board_.getCellScale();
}

float BoardView::cellAreaHeight() const {
    return cellSize() * static_cast<float>(board_.getRows());
}

engine::Vec2 BoardView::cellCentre(int column, int row) const {
    const float size = cellSize();
    return {size * static_cast<float>(column) + size / 2 + static_cast<float>(board_.getMarginX()),
            size * static_cast<float>(row) + size / 2 + static_cast<float>(board_.getMarginY())};
}

MineCell* BoardView::cellAt(engine::Vec2 boardPoint) const {
    const float size = cellSize();
    if (!(size > 0)) return nullptr;
    const float column =
        std::floor((boardPoint.x - static_cast<float>(board_.getMarginX())) / size);
    const float row = std::floor((boardPoint.y - static_cast<float>(board_.getMarginY())) / size);
    // Range first: converting a far-off (or not finite) float to int is undefined.
    if (!(column >= 0 && column < static_cast<float>(board_.getColumns()))) return nullptr;
    if (!(row >= 0 && row < static_cast<float>(board_.getRows()))) return nullptr;
    return board_.getCell(static_cast<int>(column), static_cast<int>(row));
}

engine::Rect BoardView::restArea() const {
    const float height = cellAreaHeight();
    return {kRestPosition.x - kCellAreaWidth / 2, kRestPosition.y - height / 2, kCellAreaWidth,
            height};
}

engine::Rect BoardView::restAreaOnScreen() const {
    const engine::Node* frame = board_.getParent();
    return frame ? frame->getNodeToWorldTransform().apply(restArea()) : restArea();
}

void BoardView::clipOn(engine::Renderer& renderer) {
    outerClip_ = renderer.getClipRect();
    renderer.setClipRect(restAreaOnScreen());
}

void BoardView::clipOff(engine::Renderer& renderer) {
    renderer.setClipRect(outerClip_);
}
