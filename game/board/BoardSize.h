// BoardSize: the size, mine count, cell scale and zoom limit of a board, and the two tables that
// give them: the stage bands (by stage number) and the numbered boards (time attack and online).
#pragma once

#include <optional>
#include <span>

struct BoardSize {
    // The grid limit; the largest numbered board fills it exactly.
    static constexpr int kMaxColumns = 60;
    static constexpr int kMaxRows = 78;
    static constexpr int kLastStage = 1000;
    static constexpr int kFirstNumbered = 1;
    static constexpr int kLastNumbered = 13;

    int columns = 0;
    int rows = 0;
    int mineCount = 0;
    // Scale of the 73-pixel cell frames: 6 / columns at float precision, so the cell area is
    // always 438 pixels wide.
    float cellScale = 0.f;
    // The largest zoom the player may apply to the board.
    float maxZoom = 0.f;

    int cells() const { return columns * rows; }
    bool operator==(const BoardSize&) const = default;

    // The band of stage `stage`; nothing above the last stage.
    static std::optional<BoardSize> ofStage(int stage);
    // The numbered board `index` (1 to 12 repeat the stage bands, 13 is the largest board);
    // nothing outside 1 to 13.
    static std::optional<BoardSize> ofNumberedBoard(int index);

    // One stage band: the stages up to and including `lastStage` (from the band before) use
    // `size`; in a stage game the mine count is only a starting value, the level file decides.
    struct StageBand;
    static std::span<const StageBand> stageBands();
};

struct BoardSize::StageBand {
    int lastStage;
    BoardSize size;
};
