// RoundLayout: where the round's HUD and board go on a screen of a given design size. The HUD is
// built for the 480 x 800 design: the bars across the top and the bottom, the board between
// them. A screen wide enough to hold the board beside the bars puts the bars in a column at the
// left and the board, as large as the rest of the screen lets it be, to their right; a narrower
// one keeps the built layout, centred. Popups over the round are centred on the screen.
#pragma once

#include "engine/types.h"

struct RoundLayout {
    // The width the HUD's bars are built for.
    static constexpr float kColumnWidth = 480.f;
    // Free space between the board and the screen's edges in the layout beside the bars.
    static constexpr float kMargin = 10.f;
    // The narrowest screen that takes the board beside the bars: there the board is at least as
    // large as between them.
    static constexpr float kMinBesideWidth = 958.f;

    // The board beside the bars (else the built layout).
    bool beside = false;
    // The HUD layer's x on the screen: the built design centred, so popups are centred too.
    float hudX = 0.f;
    // Added to the x of every bar element (HUD coordinates): the bars go to the left edge.
    float barShift = 0.f;
    // The board's frame in the HUD: the board, its zoom and its pan live in the built design's
    // coordinates inside it.
    engine::Vec2 boardFramePosition{};
    float boardFrameScale = 1.f;
    // How much wider than the built design full-screen backdrops must be.
    float backdropWidthScale = 1.f;

    // For a screen of `design` size and a board layer of `boardSize` (its cells `cellSize`
    // across) resting centred at `boardRest` in the built design. The board is never drawn
    // larger than its cells' art (`artCellSize` per cell).
    static RoundLayout forScreen(engine::Size design, engine::Size boardSize,
                                 engine::Vec2 boardRest, float cellSize, float artCellSize);

    // A point of the built design over the board (the board's frame coordinates) in the HUD's.
    engine::Vec2 overBoard(engine::Vec2 point) const {
        return boardFramePosition + point * boardFrameScale;
    }
};
