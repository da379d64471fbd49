// BoardSize: the stage band table and the numbered board table.
#include "game/board/BoardSize.h"

#include <array>

namespace {

// Each row holds the last stage, then columns, rows, mines, cell scale and largest zoom. Rows must
// stay in ascending order of last stage, because ofStage takes the first match.
constexpr std::array<BoardSize::StageBand, 12> STAGE_BANDS = {{
    {6, {6, 8, 5, 1.0f, 2.0f}},
    {14, {7, 9, 8, 0.85714287f, 2.0f}},
    {35, {8, 10, 11, 0.75f, 2.0f}},
    {55, {10, 13, 20, 0.59999996f, 2.0f}},
    {75, {11, 14, 30, 0.5454545f, 2.0f}},
    {95, {13, 17, 35, 0.46153843f, 2.5f}},
    {150, {15, 20, 50, 0.4f, 3.0f}},
    {250, {16, 21, 60, 0.375f, 3.5f}},
    {300, {18, 24, 70, 0.33333334f, 3.5f}},
    {500, {20, 26, 99, 0.29999998f, 3.5f}},
    {700, {30, 39, 150, 0.2f, 6.0f}},
    {1000, {40, 52, 300, 0.14999999f, 8.0f}},
}};

// The numbered boards 1 to 12 repeat the stage bands; 13 is the largest board.
constexpr BoardSize LARGEST_BOARD = {BoardSize::kMaxColumns, BoardSize::kMaxRows, 600, 0.1f, 8.0f};

// These tie the table's end and length to the header's constants, so adding a band without
// updating them fails to build.
static_assert(STAGE_BANDS.back().lastStage == BoardSize::kLastStage);
static_assert(STAGE_BANDS.size() + 1 == BoardSize::kLastNumbered);

}  // namespace

// Stage 7 passes the band ending at 6 and gets the 7 x 9 board; 1001 matches none.
std::optional<BoardSize> BoardSize::ofStage(int stage) {
    for (const StageBand& band : STAGE_BANDS) {
        if (stage <= band.lastStage) return band.size;
    }
    return std::nullopt;
}

std::optional<BoardSize> BoardSize::ofNumberedBoard(int index) {
    if (index < kFirstNumbered || index > kLastNumbered) return std::nullopt;
    // Tested before the table lookup, since index 13 would read slot 12, one past the end.
    if (index == kLastNumbered) return LARGEST_BOARD;
    return STAGE_BANDS[static_cast<std::size_t>(index - 1)].size;
}

std::span<const BoardSize::StageBand> BoardSize::stageBands() {
    return STAGE_BANDS;
}
