// The system font without fontconfig, as on the phone: the installed candidates are tried in
// order, and a file that lacks the script's characters is passed over for one that has them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/sdl/ttf_font_backend.h"

namespace engine {
namespace {

// Hands TtfFontBackend a hand-made FontSearch and checks which path findSystemFont returns for a
// script. withoutFontconfig builds that search for a single script; the parameterised cases run it
// over real fonts, a folder and paths that do not exist, and two plain tests cover a FIFO and the
// platform's own list. The parameterised cases and the FIFO test compare exact paths, so they
// depend on fonts installed at these places.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const std::string kIpa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The script's numeric value is the index into candidates, so only that script's list is replaced.
FontSearch withoutFontconfig(Script script, std::vector<std::string> files) {
    FontSearch search;
    search.useFontconfig = false;
    search.candidates[static_cast<size_t>(script)] = std::move(files);
    return search;
}

struct SearchCase {
    const char* name;
    Script script;
    std::vector<std::string> candidates;
    std::string expected;
};

class InstalledFontTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(InstalledFontTest, PicksTheFirstFileThatHasTheScript) {
    const SearchCase& c = GetParam();
    for (const std::string& path : {kDejaVu, kNanum, kIpa}) {
        // Checked first, so that a machine without the fonts fails with the install hint and not
        // with a puzzling wrong pick.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " (installed by scripts/setup.sh)";
    }
    TtfFontBackend fonts(withoutFontconfig(c.script, c.candidates));
    EXPECT_EQ(fonts.findSystemFont("", c.script), c.expected);
}

// Existing is not enough to be chosen: for Hangul, kDejaVu is passed over when kNanum follows, yet
// is returned when it stands alone. An empty string is the answer only when no candidate is usable
// at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledFontTest,
    ::testing::Values(
        SearchCase{
            "MissingFilesAreSkipped", Script::Latin, {"/no/such/font.ttf", kDejaVu}, kDejaVu},
        SearchCase{"ALatinFontDoesNotServeHangul", Script::Hangul, {kDejaVu, kNanum}, kNanum},
        SearchCase{"ALatinFontDoesNotServeKana", Script::Kana, {kDejaVu, kIpa}, kIpa},
        SearchCase{"AFolderIsNotAFont", Script::Latin, {"/usr/share/fonts", kDejaVu}, kDejaVu},
        SearchCase{"WithoutACoveringFontTheFirstFileDraws", Script::Hangul, {kDejaVu}, kDejaVu},
        SearchCase{"NothingInstalledFindsNothing", Script::Latin, {"/no/such/font.ttf"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemFontTest, AFifoAmongTheCandidatesIsNeverOpened) {
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("font-fifo-" + std::to_string(getpid()));
    // A leftover of the same name would make mkfifo fail.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a backend that opened it
    // would hang here.
    TtfFontBackend fonts(withoutFontconfig(Script::Latin, {fifo.string(), kDejaVu}));
    EXPECT_EQ(fonts.findSystemFont("", Script::Latin), kDejaVu);
    std::filesystem::remove(fifo);
}

TEST(SystemFontTest, ThisPlatformsListServesEveryScriptWithoutFontconfig) {
    FontSearch search = FontSearch::forThisPlatform();
    search.useFontconfig = false;
    TtfFontBackend fonts(search);
    // One backend serves all three scripts in turn, and each path found must also open as a face
    // and draw a sample.
    for (Script script : {Script::Latin, Script::Hangul, Script::Kana}) {
        const std::string path = fonts.findSystemFont("", script);
        ASSERT_FALSE(path.empty()) << static_cast<int>(script);
        auto face = fonts.openFace(path, 20);
        ASSERT_TRUE(face) << face.error();
        const std::string sample = script == Script::Hangul ? "\xED\x95\x9C"
                                   : script == Script::Kana ? "\xE3\x81\x82"
                                                            : "A";
        EXPECT_GT(face->renderLine(sample).width, 0) << path;
    }
}

}  // namespace
}  // namespace engine
