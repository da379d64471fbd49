// The committed level files of all 1000 stages: size and mine count of their band, a blank cell
// to start from, solvable without guessing from the largest blank region, difficulty in order.
#include <gtest/gtest.h>

#include <vector>

#include "solver/solver.h"
#include "tests/levels/level_reader.h"
#include "tools/levelgen/generate.h"

namespace {

// Reads the level files of stages 1 to 1000 and checks them against a table of bands, each row
// giving the last stage, board size, mine count and file length. bandOf finds the row of a stage
// and load decodes its file with that size. The tests then check size and mines, solvability from
// the largest blank region with rising difficulty, and solvability from every region in a sample.
struct BandRow {
    int lastStage;
    int columns;
    int rows;
    int mines;
    int bytes;
};

// Written out here rather than taken from the generator, so a wrong table there shows up.
const std::vector<BandRow> kBands = {
    {6, 6, 8, 5, 7},       {14, 7, 9, 8, 8},      {35, 8, 10, 11, 11},     {55, 10, 13, 20, 17},
    {75, 11, 14, 30, 20},  {95, 13, 17, 35, 28},  {150, 15, 20, 50, 38},   {250, 16, 21, 60, 43},
    {300, 18, 24, 70, 55}, {500, 20, 26, 99, 66}, {700, 30, 39, 150, 147}, {1000, 40, 52, 300, 261},
};

// Returns the first row whose last stage is not below `stage`, so the rows must stay in ascending
// order. Stage 7 passes the row ending at 6 and gets the one ending at 14.
const BandRow& bandOf(int stage) {
    for (const BandRow& band : kBands) {
        if (stage <= band.lastStage) return band;
    }
    return kBands.back();
}

solver::Layout load(int stage) {
    const BandRow& band = bandOf(stage);
    const auto layout = leveltest::decodeLevel(leveltest::readBytes(leveltest::levelPath(stage)),
                                               {band.columns, band.rows});
    // A file of the wrong length becomes a board without mines, so the tests using load do not
    // notice it; the size test does.
    return layout.value_or(solver::Layout({band.columns, band.rows}));
}

TEST(LevelFiles, EveryStageHasTheSizeAndMineCountOfItsBand) {
    for (int stage = 1; stage <= 1000; ++stage) {
        const BandRow& band = bandOf(stage);
        const auto bytes = leveltest::readBytes(leveltest::levelPath(stage));
        // The length is cells / 8 + 1: a 40 x 52 board has 2080 cells and takes 261 bytes.
        ASSERT_EQ(static_cast<int>(bytes.size()), band.bytes) << "stage " << stage;
        const auto layout = leveltest::decodeLevel(bytes, {band.columns, band.rows});
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->mineCount(), band.mines) << "stage " << stage;
        EXPECT_FALSE(solver::blankRegions(*layout).empty()) << "stage " << stage;
    }
}

TEST(LevelFiles, EveryStageClearsFromItsLargestBlankRegionWithDifficultyInOrder) {
    int previous = 0;
    for (int stage = 1; stage <= 1000; ++stage) {
        const auto result = levelgen::solveFromLargest(load(stage));
        ASSERT_TRUE(result.cleared) << "stage " << stage;
        const int difficulty = levelgen::difficulty(result.stats);
        // Difficulty is compared within a band only. Stage 7 opens a band because the row of stage
        // 6 ends at 6, so it may be easier than stage 6. Equal difficulty is allowed.
        const bool firstOfBand = stage == 1 || bandOf(stage - 1).lastStage == stage - 1;
        if (!firstOfBand) {
            EXPECT_GE(difficulty, previous) << "stage " << stage;
        }
        previous = difficulty;
    }
}

TEST(LevelFiles, StagesClearFromEveryBlankRegionInASampleOfEachBand) {
    int first = 1;
    for (const BandRow& band : kBands) {
        // Takes every tenth stage from the band's first; the last stage is added after the loop,
        // as the steps may miss it. The band 7 to 14 is checked at 7 and 14.
        for (int stage = first; stage <= band.lastStage; stage += 10) {
            EXPECT_TRUE(levelgen::solvableFromEveryRegion(load(stage))) << "stage " << stage;
        }
        EXPECT_TRUE(levelgen::solvableFromEveryRegion(load(band.lastStage)))
            << "stage " << band.lastStage;
        first = band.lastStage + 1;
    }
}

}  // namespace
