// Cell faces: the atlas frame each state shows for the tool mode, the mark and the end of a game.
#include <gtest/gtest.h>

#include "game/board/MineCell.h"

namespace {

// Feeds a table of cell situations to MineCell::frameName and compares the atlas frame names it
// returns. Each row fills a new cell's state, value and mark, while the tool mode, the won board
// and the press go in as arguments, so no row depends on another and order does not matter.
TEST(CellFaceTest, FrameFollowsStateModeAndMark) {
    struct Case {
        CellState state;
        // The mine rows use -1; on an opened cell this is the number shown, with 0 drawn as the
        // blank block001.png.
        int value;
        bool hitMark;
        bool pressed;
        int toolMode;
        bool boardWon;
        const char* frame;
    };
    using S = CellState;
    // A press outranks the tool mode: the closed cell of value 3 pressed in mode 1 gives
    // block001.png, not block_flag2.png. Mode 7 gets the same lens as mode 2. The mark leaves an
    // opened number alone, so 8 with the mark is still block_num8.png.
    const Case cases[] = {
        {S::Closed, 0, false, false, 0, false, "block000.png"},
        {S::Closed, 0, true, false, 0, false, "block100.png"},
        {S::Closed, 0, false, false, 1, false, "block_flag2.png"},
        {S::Closed, 0, true, false, 1, false, "block_flag4.png"},
        {S::Closed, 0, false, false, 2, false, "block_lens.png"},
        {S::Closed, 0, true, false, 2, false, "block_lens2.png"},
        {S::Closed, 0, false, false, 7, false, "block_lens.png"},
        {S::Closed, 3, false, true, 1, false, "block001.png"},
        {S::Closed, 3, true, true, 0, false, "block101.png"},
        {S::Opened, 0, false, false, 1, false, "block001.png"},
        {S::Opened, 1, false, false, 0, false, "block_num1.png"},
        {S::Opened, 8, true, false, 0, false, "block_num8.png"},
        {S::Opened, 5, false, true, 0, false, "block_num5.png"},  // only closed cells press
        {S::Flagged, 2, false, false, 0, false, "block_flag.png"},
        {S::Flagged, -1, true, false, 2, false, "block_flag3.png"},
        {S::HintedMine, -1, false, false, 0, false, "block_mine001.png"},
        {S::HintedMine, -1, true, false, 0, false, "block_mine101.png"},
        {S::MissedMine, -1, false, false, 1, false, "block_mine001.png"},
        {S::MissedMine, -1, true, false, 1, false, "block_mine101.png"},
        {S::Exploded, -1, false, false, 0, false, "block_mine000.png"},
        {S::WrongFlag, 1, false, false, 0, false, "block_mine002.png"},
        // A won board shows a flag on every mine not opened, whatever its state.
        {S::Closed, -1, false, false, 1, true, "block_flag.png"},
        {S::HintedMine, -1, true, false, 0, true, "block_flag3.png"},
        {S::Closed, 2, false, false, 1, true, "block_flag2.png"},
    };
    for (const Case& c : cases) {
        MineCell cell;
        cell.state = c.state;
        cell.value = c.value;
        cell.hitMark = c.hitMark;
        // STREQ compares the characters; a plain equality check on two C strings would compare
        // their addresses.
        EXPECT_STREQ(cell.frameName(c.toolMode, c.boardWon, c.pressed), c.frame)
            << static_cast<int>(c.state) << " value " << c.value << " mode " << c.toolMode;
    }
}

}  // namespace
