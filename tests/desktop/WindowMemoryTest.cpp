// The window's size and position, kept when the game ends and read at the next start: what is
// written reads back, and a file that names no window this game could make is ignored.
#include <gtest/gtest.h>

#include "host/desktop/WindowMemory.h"
#include "host/desktop/services/SafeFile.h"
#include "tests/desktop/DesktopFixture.h"

namespace {

TEST(WindowMemoryText, OnlyAWholePlaceInRangeIsRead) {
    struct Case {
        const char* text;
        std::optional<WindowPlace> place;
    };
    const Case cases[] = {
        {"width = 960\nheight = 1600\nx = 40\ny = -20\n", WindowPlace{960, 1600, 40, -20}},
        {" x=1\r\ny = 2\nwidth=480\nheight = 800 \n# note\n", WindowPlace{480, 800, 1, 2}},
        {"width = 960\nheight = 1600\nx = 40\n", std::nullopt},
        {"width = 10\nheight = 1600\nx = 0\ny = 0\n", std::nullopt},
        {"width = 960\nheight = 99999\nx = 0\ny = 0\n", std::nullopt},
        {"width = 960\nheight = 800\nx = 99999\ny = 0\n", std::nullopt},
        {"width = 9x\nheight = 800\nx = 0\ny = 0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowMemory::parse(c.text), c.place) << c.text;
}

class WindowMemoryTest : public DesktopFixture {};

TEST_F(WindowMemoryTest, AWrittenPlaceReadsBackAtTheNextStart) {
    const std::string dir = temp.file("").string();
    EXPECT_FALSE(WindowMemory::read(dir));
    const WindowPlace place{1280, 1000, 300, 20};
    ASSERT_TRUE(WindowMemory::write(dir, place));
    EXPECT_EQ(WindowMemory::read(dir), place);
    // A damaged file is no place: the window opens at its default size.
    ASSERT_TRUE(SafeFile::write(dir + WindowMemory::kFileName, "width = \x01\n"));
    EXPECT_FALSE(WindowMemory::read(dir));
}

}  // namespace
