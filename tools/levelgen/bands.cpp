// The stage bands, read from the game's board-size table.
#include "tools/levelgen/bands.h"

#include <vector>

#include "game/board/BoardSize.h"

namespace levelgen {

std::span<const Band> bands() {
    // Built on the first call and never changed afterwards, so the returned spans stay valid.
    static const std::vector<Band> table = [] {
        std::vector<Band> made;
        int firstStage = 1;
        for (const BoardSize::StageBand& band : BoardSize::stageBands()) {
            made.push_back({firstStage,
                            band.lastStage,
                            {band.size.columns, band.size.rows},
                            band.size.mineCount});
            // Rows give only their last stage: one ending at 10 makes the next start at 11, so
            // they must come in ascending order.
            firstStage = band.lastStage + 1;
        }
        return made;
    }();
    return table;
}

}  // namespace levelgen
