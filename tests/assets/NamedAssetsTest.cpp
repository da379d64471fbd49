// Every asset name that the game and host sources mention exists, as a frame of the atlas
// main.plist or as a file under assets/. The sources are read when the test runs, so new code is
// checked without rebuilding; the scanner itself is tested first.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/assets/AssetScan.h"

namespace {

namespace fs = std::filesystem;
using assetscan::Substitutions;

const fs::path kAssets = MINEGRID_ASSET_DIR;
const fs::path kRoot = kAssets.parent_path();

// Names in the code that are not packaged assets but files written at run time (the store files
// live in the writable directory, the browser's Korean and Japanese faces are made by its build
// and fetched by the page); a new file of that kind belongs here.
const std::set<std::string> kNotPackaged = {"intData.dat", "floatData.dat", "boolData.dat",
                                            "strData.dat", "round.dat",     "hangul.ttf",
                                            "kana.ttf"};

// Patterns with a known range: every expansion must exist.
const std::vector<std::pair<std::string, Substitutions>> kKnownRanges = {
    {"leveldata/level%04d.dat", {{}, 1, 1000}},
    {"txt/%s.txt", {{"en", "ko", "ja"}}},
    {"flag/%s.png", {{"none"}}},      // the national code before the host reports one
    {"%s%02d.png", {{"num"}, 0, 9}},  // the digit frames of the stage numbers
};
// The localised art "text_%s/..._%s.png" exists for each language letter.
const Substitutions kLanguageLetters{{"e", "k", "j"}};
// Any other pattern passes when one of these expansions exists.
const Substitutions kSamples{{"e", "k", "j", "en", "ko", "ja", "none", "num"}, 0, 1000};

// Folders that hold separate files only, never atlas frames.
const std::vector<std::string> kFileFolders = {"leveldata/", "txt/", "sound/", "res/", "flag/",
                                               "fonts/",     "etc/", "more/",  "tip/"};

// A pattern with many absent expansions lists only its first few.
constexpr size_t kListedPerName = 3;

// In rising order of badness; Unknown: may be a frame, and there is no atlas to ask yet.
enum class Found { Yes, Unknown, No };

class Catalogue {
  public:
    Catalogue() : atlas_(fs::exists(kAssets / "main.plist")) {
        if (atlas_) frames_ = assetscan::atlasFrames(kAssets / "main.plist");
    }
    Found lookup(const std::string& name) const {
        if (fs::is_regular_file(kAssets / name)) return Found::Yes;
        for (const std::string& folder : kFileFolders) {
            if (name.rfind(folder, 0) == 0) return Found::No;
        }
        if (!atlas_) return Found::Unknown;
        return frames_.count(name) ? Found::Yes : Found::No;
    }

  private:
    bool atlas_;
    std::set<std::string> frames_;
};

// The worse of two outcomes: a missing name outweighs an unverifiable one.
Found worse(Found a, Found b) {
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

const Substitutions* requiredExpansions(const std::string& pattern) {
    for (const auto& [known, with] : kKnownRanges) {
        if (pattern == known) return &with;
    }
    return pattern.rfind("text_%s/", 0) == 0 ? &kLanguageLetters : nullptr;
}

Found lookupPattern(const Catalogue& catalogue, const std::string& pattern,
                    std::vector<std::string>* missing) {
    if (const Substitutions* required = requiredExpansions(pattern)) {
        Found all = Found::Yes;
        for (const std::string& name : assetscan::expand(pattern, *required)) {
            Found f = catalogue.lookup(name);
            if (f != Found::Yes) missing->push_back(name);
            all = worse(all, f);
        }
        return all;
    }
    Found best = Found::No;
    for (const std::string& name : assetscan::expand(pattern, kSamples)) {
        Found f = catalogue.lookup(name);
        if (f == Found::Yes) return Found::Yes;
        if (f == Found::Unknown) best = Found::Unknown;
    }
    missing->push_back("any expansion of " + pattern);
    return best;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

TEST(AssetScan, FindsStringLiteralsOutsideCommentsAndCharacters) {
    struct Case {
        const char* source;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"f(\"a.png\"); // \"b.png\"\n/* \"c.png\" */ g(\"d.ogg\");", {"a.png", "d.ogg"}},
        {"char q = '\"'; h(\"e.png\");", {"e.png"}},
        {"int n = 1'000; k(\"f.png\"); char c = 'x';", {"f.png"}},
        {"s(\"say \\\"hi\\\" \\\\ there\");", {"say \"hi\" \\ there"}},
        {"r(R\"x(raw \"q\" .png)x\"); u8R\"(u.png)\";", {"raw \"q\" .png", "u.png"}},
        {"auto s = \"// not a comment\"; \"t.xml\";", {"// not a comment", "t.xml"}},
        {"MACRO_R\"plain.png\"", {"plain.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> texts;
        for (const auto& lit : assetscan::stringLiterals(c.source, "x.cpp"))
            texts.push_back(lit.text);
        EXPECT_EQ(texts, c.texts);
    }
    auto lits = assetscan::stringLiterals("a\n/* \"no\"\n */\n b(\"x.png\");", "dir/y.cpp");
    ASSERT_EQ(lits.size(), 1u);
    EXPECT_EQ(lits[0].where, "dir/y.cpp:4");
}

TEST(AssetScan, TellsAssetNamesFromOtherText) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"main.plist", true},
        {"res/gdpr/board.webp", true},
        {"txt/%s.txt", true},
        {"fonts/arial.ttf", true},
        {"leveldata/level%04d.dat", true},
        {".ogg", false},
        {"/usr/share/fonts/x.ttf", false},
        {"see notes.txt", false},
        {"main.plist.bak", false},
        {"png", false},
        {"C:\\x.png", false},
        {"sound/%s/%s%s", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(assetscan::looksLikeAssetName(text), expected) << text;
    }
}

TEST(AssetScan, ExpandsNamePatterns) {
    struct Case {
        const char* pattern;
        Substitutions with;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"leveldata/level%04d.dat",
         {{}, 7, 8},
         {"leveldata/level0007.dat", "leveldata/level0008.dat"}},
        {"level%d.dat", {{}, 9, 10}, {"level9.dat", "level10.dat"}},
        {"text_%s/main_%s.png", {{"e", "k"}}, {"text_e/main_e.png", "text_k/main_k.png"}},
        {"%s%02d.png", {{"num"}, 3, 3}, {"num03.png"}},
        {"p%s_%d.png", {{"a", "b"}, 1, 2}, {"pa_1.png", "pa_2.png", "pb_1.png", "pb_2.png"}},
        {"full%%.png", {}, {"full%.png"}},
        {"plain.png", {{"ignored"}, 0, 5}, {"plain.png"}},
        {"n%d.png", {{}, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assetscan::expand(c.pattern, c.with), c.names) << c.pattern;
    }
}

TEST(AssetScan, ReadsOnlyTheFrameKeysOfAnAtlas) {
    const fs::path plist = fs::temp_directory_path() / "minegrid_assetscan_atlas.plist";
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>popup.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
    <key>num00.png</key><dict><key>rotated</key><false/></dict>
  </dict>
  <key>metadata</key><dict><key>textureFileName</key><string>main.png</string></dict>
</dict></plist>)";
    EXPECT_EQ(assetscan::atlasFrames(plist), (std::set<std::string>{"num00.png", "popup.png"}));
    fs::remove(plist);
    EXPECT_TRUE(assetscan::atlasFrames(plist).empty());
}

TEST(NamedAssets, EveryNameInTheSourcesExists) {
    const Catalogue catalogue;
    std::vector<std::string> absent;
    std::vector<std::string> unverified;
    for (const fs::path& file : assetscan::sourceFiles({kRoot / "game", kRoot / "host"})) {
        std::string where = fs::relative(file, kRoot).string();
        for (const auto& lit : assetscan::stringLiterals(readFile(file), where)) {
            if (!assetscan::looksLikeAssetName(lit.text) || kNotPackaged.count(lit.text)) continue;
            std::vector<std::string> missing;
            Found found = assetscan::isPattern(lit.text)
                              ? lookupPattern(catalogue, lit.text, &missing)
                              : catalogue.lookup(lit.text);
            if (found == Found::Yes) continue;
            if (missing.empty()) missing.push_back(lit.text);
            if (missing.size() > kListedPerName) {
                size_t more = missing.size() - kListedPerName;
                missing.resize(kListedPerName);
                missing.push_back("... and " + std::to_string(more) + " more of " + lit.text);
            }
            for (const std::string& name : missing) {
                (found == Found::No ? absent : unverified)
                    .push_back(name + "  (" + lit.where + ")");
            }
        }
    }
    std::ostringstream report;
    for (const std::string& line : absent) report << "\n  missing: " << line;
    for (const std::string& line : unverified) report << "\n  no atlas to look up: " << line;
    EXPECT_TRUE(absent.empty()) << report.str();
    if (absent.empty() && !unverified.empty()) {
        GTEST_SKIP() << "assets/main.plist does not exist yet; these names are neither files "
                        "nor verifiable frames:"
                     << report.str();
    }
}

}  // namespace
