// StringUtil: the text file grammar, the trim, the length limits, and loading with overlay and
// fallback from the fixture text files.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "game/storage/StringUtil.h"

namespace {

using Entries = std::map<std::string, std::string>;

// Runs the parser step over a whole text the way the loader does.
Entries parseAll(std::string bytes) {
    // The step gets a bare pointer and no length, so the appended NUL is what marks the end of the
    // text.
    std::vector<unsigned char> text(bytes.begin(), bytes.end());
    text.push_back(0);
    Entries entries;
    int position = 0;
    for (;;) {
        // Fresh zeroed buffers in each round keep the bytes of a longer earlier field from
        // trailing a shorter one.
        unsigned char key[StringUtil::kKeyBufferSize] = {};
        unsigned char value[StringUtil::kValueBufferSize] = {};
        // The result is both the start of the next step and the end signal: when it is negative
        // there is no pair, and the buffers are not read.
        position = StringUtil::getNextKeyValuePair(text.data(), position, key, value);
        if (position < 0) break;
        // Assignment rather than insertion, so a repeated key ends up with its last value.
        entries[reinterpret_cast<char*>(key)] = reinterpret_cast<char*>(value);
    }
    return entries;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The name appears in the failure message, which is how a failing row is told from the others.
struct ParseCase {
    const char* name;
    std::string text;
    Entries expected;
};

TEST(TextParser, Grammar) {
    // The NUL row passes its length of 9 because the embedded zero would otherwise cut the literal
    // to "[A]x". The a-grave rows matter because that letter is C3 A0 and the no-break space is C2
    // A0: a trim that looked at single bytes would take the A0 off the letter and leave half a
    // character.
    const std::vector<ParseCase> cases = {
        {"bom and title before the first bracket",
         "\xEF\xBB\xBFMinegrid texts\n[A] x\n[B] y\n",
         {{"A", "x"}, {"B", "y"}}},
        {"entries back to back", "[A]x[B]y", {{"A", "x"}, {"B", "y"}}},
        {"key at the very end has an empty text", "[A]x\n[END]", {{"A", "x"}, {"END", ""}}},
        {"bracket without close ends the parse", "[A]x\n[B y\nmore", {{"A", "x"}}},
        {"nul ends the text", std::string("[A]x\0[B]y", 9), {{"A", "x"}}},
        {"0xFD ends the text", "[A]x\xFD[B]y", {{"A", "x"}}},
        {"line ends inside a value are kept", "[A] one\r\ntwo \n", {{"A", "one\r\ntwo"}}},
        {"a value of blanks is empty", "[A] \t\v\f\r\n[B]b", {{"A", ""}, {"B", "b"}}},
        {"key is trimmed", "[ \tA ]x", {{"A", "x"}}},
        {"no bracket at all", "just a heading\n", {}},
        {"no-break spaces are trimmed whole", "[A]\xC2\xA0x\xC2\xA0 ", {{"A", "x"}}},
        {"a text ending in a-grave keeps its last byte",
         "[A] voil\xC3\xA0\n",
         {{"A", "voil\xC3\xA0"}}},
        {"a key ending in a-grave keeps its last byte", "[\xC3\xA0]x", {{"\xC3\xA0", "x"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAll(c.text), c.expected) << c.name;
}

TEST(TextParser, StepReturnsWhereTheValueEnded) {
    unsigned char text[] = "[A]x [B]y";
    unsigned char key[StringUtil::kKeyBufferSize] = {};
    unsigned char value[StringUtil::kValueBufferSize] = {};
    // The first value covers offsets 3 and 4 ("x" and the blank), so the step returns 5, the
    // offset of the next bracket. The second value runs up to the terminating NUL at offset 9, and
    // a step from there finds no pair.
    EXPECT_EQ(StringUtil::getNextKeyValuePair(text, 0, key, value), 5);
    EXPECT_EQ(StringUtil::getNextKeyValuePair(text, 5, key, value), 9);
    EXPECT_EQ(StringUtil::getNextKeyValuePair(text, 9, key, value), -1);
    EXPECT_EQ(StringUtil::getNextKeyValuePair(text, 42, key, value), -1);
}

// Limits: 98 bytes of key, 998 of text; the cut never splits a character.
TEST(TextParser, LongFieldsAreCutAtACharacterBoundary) {
    const std::string longKey = "a" + repeat("\xC3\xA9", 60);   // 121 bytes, byte 98 mid-character
    const std::string longText = repeat("\xEA\xB0\x80", 1000);  // 3000 bytes of 3-byte characters
    const Entries entries = parseAll("[" + longKey + "]" + longText);
    ASSERT_EQ(entries.size(), 1u);
    // After the single "a", each two-byte character starts at an odd offset. One starts at 97 and
    // would need byte 98 too, which is past the limit of 98 bytes, so the cut falls back to 97.
    EXPECT_EQ(entries.begin()->first, longKey.substr(0, 97));
    // 998 bytes hold 332 whole three-byte characters, which is 996 bytes; the two bytes left over
    // are dropped.
    EXPECT_EQ(entries.begin()->second, longText.substr(0, 996));

    // Both limits are inclusive: fields of exactly 98 and 998 bytes come through whole.
    const Entries exact = parseAll("[" + repeat("k", 98) + "]" + repeat("v", 998));
    EXPECT_EQ(exact, (Entries{{repeat("k", 98), repeat("v", 998)}}));
}

TEST(TextParser, TrimShiftsAndZeroesInPlace) {
    unsigned char buffer[16];
    // The filler after the copied NUL makes the trim find the end of the text by that NUL. If it
    // took the buffer size as the end, the tab would not be the last character and would stay.
    std::memset(buffer, 'Z', sizeof buffer);
    std::memcpy(buffer, " \xC2\xA0hi\t\0", 7);
    StringUtil::utf8_trim(buffer, sizeof buffer);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "hi");
    // Dropping the blank and the two-byte no-break space moves "hi" from offset 3 to 0. Offsets 2
    // to 5 still held A0, "hi" and the tab, so they read as zero only if the trim clears what it
    // vacates.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(buffer[i], 0) << i;
}

// Only the search paths are restored between tests. The text table belongs to the shared
// StringUtil and keeps its entries, so a test has to load the texts it checks, or use a key that
// is defined nowhere.
class TextTable : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPaths_ = files()->getSearchPaths();
        // Replaces the search paths instead of adding to them, so only the fixture files can be
        // found.
        files()->setSearchPaths({std::string(MINEGRID_TEST_FIXTURES) + "/"});
    }
    // Runs after a failed assertion too, so the narrowed paths do not leak into later tests.
    void TearDown() override { files()->setSearchPaths(savedPaths_); }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    // A missing key becomes a visible marker, so a comparison fails with a readable message
    // instead of dereferencing null.
    static std::string text(const char* key) {
        const std::string* found = StringUtil::Instance()->getText(key);
        return found ? *found : "<none>";
    }

  private:
    std::vector<std::string> savedPaths_;
};

TEST_F(TextTable, LaterDuplicateWins) {
    StringUtil::Instance()->loadFromBuffer("[DUP_KEY]first\n[DUP_KEY]second\n");
    EXPECT_EQ(text("DUP_KEY"), "second");
}

TEST_F(TextTable, ReloadOverlaysTheNewLanguage) {
    // The order matters: the French load replaces the text of the shared key, while the key found
    // only in English must still be there afterwards.
    StringUtil::Instance()->loadTxt("en");
    StringUtil::Instance()->loadTxt("fr");
    EXPECT_EQ(text("QUIT_APPLICATION"), "Quitter le jeu ?");
    EXPECT_EQ(text("ONLY_EN"), "English only");
    EXPECT_EQ(text("ONLY_FR"), "Voil\xC3\xA0");
}

TEST_F(TextTable, MissingOrUnsafeLanguageFallsBackToEnglish) {
    // The codes with path parts could lead to the French file if they were pasted into a file
    // name; getting the English text shows that they were not followed.
    for (const char* code : {"de", "../txt/fr", "", "fr/../fr"}) {
        // Puts a known text in place first, so that a load that did nothing shows up as "before"
        // and cannot pass on English left by an earlier round.
        StringUtil::Instance()->loadFromBuffer("[QUIT_APPLICATION]before");
        StringUtil::Instance()->loadTxt(code);
        EXPECT_EQ(text("QUIT_APPLICATION"), "Quit the game?") << code;
    }
    StringUtil::Instance()->loadFromBuffer("[QUIT_APPLICATION]before");
    StringUtil::Instance()->loadTxt(nullptr);
    EXPECT_EQ(text("QUIT_APPLICATION"), "Quit the game?");
}

TEST_F(TextTable, WithoutAnyFileTheTableStays) {
    // With this path the English fallback cannot be found either, so the load has nothing to read
    // and must leave the earlier entry alone.
    files()->setSearchPaths({std::string(MINEGRID_TEST_FIXTURES) + "/no-such-dir/"});
    StringUtil::Instance()->loadFromBuffer("[QUIT_APPLICATION]before");
    StringUtil::Instance()->loadTxt("de");
    EXPECT_EQ(text("QUIT_APPLICATION"), "before");
}

TEST_F(TextTable, UnknownKeyHasNoText) {
    // An unknown key is reported as absent, not as an empty text, which a key can have
    // legitimately.
    EXPECT_EQ(StringUtil::Instance()->getText("NO_FILE_DEFINES_THIS"), nullptr);
    EXPECT_EQ(StringUtil::Instance()->copyText("NO_FILE_DEFINES_THIS"), std::nullopt);
    EXPECT_EQ(StringUtil::Instance()->getText(nullptr), nullptr);
}

}  // namespace
