// RoundLayout: the board beside the bars takes the whole height of the screen and the width to
// the right of the column, whichever limits it first.
#include "game/hud/RoundLayout.h"

#include <algorithm>

RoundLayout RoundLayout::forScreen(engine::Size design, engine::Size boardSize,
                                   engine::Vec2 boardRest, float cellSize, float artCellSize) {
    RoundLayout layout;
    const float width = std::max(design.width, kColumnWidth);
    layout.hudX = (width - kColumnWidth) / 2;
    layout.backdropWidthScale = width / kColumnWidth;
    if (width < kMinBesideWidth || !(boardSize.width > 0) || !(boardSize.height > 0)) {
        return layout;
    }
    layout.beside = true;
    layout.barShift = -layout.hudX;
    const float areaWidth = width - kColumnWidth - 2 * kMargin;
    const float areaHeight = design.height - 2 * kMargin;
    float scale = std::min(areaWidth / boardSize.width, areaHeight / boardSize.height);
    if (cellSize > 0 && artCellSize > 0) scale = std::min(scale, artCellSize / cellSize);
    scale = std::max(scale, 1.f);
    layout.boardFrameScale = scale;
    // The centre of the area right of the column, in the HUD's coordinates.
    const engine::Vec2 centre{kColumnWidth + (width - kColumnWidth) / 2 - layout.hudX,
                              design.height / 2};
    layout.boardFramePosition = centre - boardRest * scale;
    return layout;
}
