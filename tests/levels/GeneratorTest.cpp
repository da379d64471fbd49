// The level generator: the bit layout of the files it writes, and that a band comes out the same
// whatever the thread count and equal to the committed files.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/levels/level_reader.h"
#include "tools/levelgen/band_builder.h"
#include "tools/levelgen/levelfile.h"

namespace {

// Checks the level generator from the encoding of a single layout up to whole bands. The encoding
// cases list the mine cells and the exact bytes expected, and the reader in leveltest, which
// shares no code with the writer, decodes them again. The band test builds the same stages with
// one and with three threads and compares both with each other and with the files on disk.
struct EncodeCase {
    const char* name;
    solver::Size size;
    std::vector<int> mines;  // cell indices, column * rows + row
    std::vector<std::uint8_t> bytes;
};

TEST(LevelFile, MinesBecomeBitsColumnByColumnMostSignificantFirst) {
    // Cell k sits in byte k / 8 under mask 0x80 >> k % 8. On the 7x9 board, cell 62 is byte 7 with
    // 62 % 8 = 6, hence 0x02. The length is cells / 8 + 1, so the 48 cells of a 6x8 board take 7
    // bytes and the last stays zero.
    const std::vector<EncodeCase> cases = {
        {"corner (0,0)", {6, 8}, {0}, {0x80, 0, 0, 0, 0, 0, 0}},
        {"column 1 row 0 starts byte 1", {6, 8}, {8}, {0, 0x80, 0, 0, 0, 0, 0}},
        {"last cell, last byte spare", {6, 8}, {47}, {0, 0, 0, 0, 0, 0x01, 0}},
        {"7x9 spills into the last byte", {7, 9}, {62, 1}, {0x40, 0, 0, 0, 0, 0, 0, 0x02}},
    };
    for (const EncodeCase& c : cases) {
        solver::Layout layout(c.size);
        for (int cell : c.mines) layout.setMine(cell, true);
        const auto bytes = levelgen::encodeLevel(layout);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_EQ(leveltest::decodeLevel(bytes, c.size), layout) << c.name;
    }
}

TEST(LevelFile, StageNamesHaveFourDigits) {
    EXPECT_EQ(levelgen::levelFileName(7), "level0007.dat");
    EXPECT_EQ(levelgen::levelFileName(1000), "level1000.dat");
}

TEST(Generator, SmallBandsMatchTheCommittedFilesWithAnyThreadCount) {
    for (int b = 0; b < 3; ++b) {
        const levelgen::Band& band = levelgen::bands()[b];
        levelgen::BuildOptions single;
        single.threads = 1;
        levelgen::BuildOptions several;
        several.threads = 3;
        const auto one = levelgen::buildBand(band, single);
        const auto three = levelgen::buildBand(band, several);
        ASSERT_EQ(one.size(), static_cast<std::size_t>(band.stages()));
        for (std::size_t i = 0; i < one.size(); ++i) {
            EXPECT_EQ(one[i].layout, three[i].layout) << "stage " << one[i].stage;
            // Compares the encoded bytes, so a change in the layout or in the encoding shows up. A
            // file that cannot be opened reads as empty and fails here too.
            EXPECT_EQ(levelgen::encodeLevel(one[i].layout),
                      leveltest::readBytes(leveltest::levelPath(one[i].stage)))
                << "stage " << one[i].stage;
        }
    }
}

}  // namespace
