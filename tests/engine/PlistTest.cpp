// Plist reader: a small atlas-shaped fixture with every value type, malformed documents refused
// with a reason, and the atlas geometry strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/plist.h"

using engine::PlistValue;
using Type = engine::PlistValue::Type;

namespace {

// The folder is found from the source path compiled into the test, so the fixtures are read from
// the source tree when the test runs.
const std::string kFixtures = (std::filesystem::path(__FILE__).parent_path() / "fixtures").string();

TEST(PlistTest, ReadsEveryValueTypeOfTheFixture) {
    const engine::Result<PlistValue> result = engine::readPlistFile(kFixtures + "/sample.plist");
    // The assertion ends the test here on a failed read, before the result is dereferenced below.
    ASSERT_TRUE(result.ok()) << result.error();
    const PlistValue& root = *result;
    ASSERT_TRUE(root.isDict());

    const PlistValue& frames = root["frames"];
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.entries()[0].first, "cell_closed.png");  // document order
    EXPECT_EQ(frames["cell_closed.png"]["frame"].asString(), "{{2,4},{30,32}}");
    // The fallback passed is true, so getting false proves that the stored value was read.
    EXPECT_FALSE(frames["cell_closed.png"]["rotated"].asBool(true));
    EXPECT_TRUE(frames["flag.png"]["rotated"].asBool());

    const PlistValue& meta = root["metadata"];
    EXPECT_EQ(meta["format"].asInt(), 3);  // a repeated key keeps its last value
    // Taking the later value leaves format as the first entry of the dictionary.
    EXPECT_EQ(meta.entries().front().first, "format");
    EXPECT_DOUBLE_EQ(meta["scale"].asReal(), 0.5);
    EXPECT_EQ(meta["note"].asString(), "fish & chips ");
    // Text made up of spaces alone is kept, not trimmed away as layout.
    EXPECT_EQ(meta["blank"].asString(), "  ");
    EXPECT_EQ(meta["empty"].getType(), Type::String);
    EXPECT_EQ(meta["empty"].asString("x"), "");
    EXPECT_EQ(meta["checksum"].getType(), Type::Data);
    // Data is held decoded: asString gives the bytes themselves, not their base64 text.
    EXPECT_EQ(meta["checksum"].asString(), "minegrid");
    EXPECT_EQ(meta["built"].getType(), Type::Date);
    // A date is handed back as text, in the form shown here.
    EXPECT_EQ(meta["built"].asString(), "2026-12-23T09:00:00Z");

    const PlistValue& sizes = meta["sizes"];
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].asInt(), -7);
    // An integer can also be read as a real, so callers need not know which of the two was
    // written.
    EXPECT_DOUBLE_EQ(sizes[0].asReal(), -7.0);
    EXPECT_EQ(sizes[1].asInt(), 1000);
    EXPECT_TRUE(sizes[2].isArray());
    EXPECT_EQ(sizes[2].size(), 0u);

    // Lookups that miss give None and the caller's default.
    EXPECT_TRUE(root["missing"]["deeper"].isNone());
    // The array has 3 items, so index 9 is past its end and gives None rather than failing.
    EXPECT_TRUE(sizes[9].isNone());
    EXPECT_EQ(meta["textureFileName"].asInt(42), 42);
    // This key exists but holds a dictionary; a value of the wrong type falls back just as a
    // missing one does.
    EXPECT_EQ(root["frames"].asString("dflt"), "dflt");
}

// Every opened array is closed again, as in two opening tags followed by two closing tags for a
// depth of 2, so the depth is the one thing wrong with the text.
std::string deeplyNested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml;
}

TEST(PlistTest, RefusesMalformedDocumentsWithAReason) {
    struct Case {
        const char* what;
        std::string xml;
        const char* reasonPart;
    };
    // Rows without a plist element still have to fail for their inner value, so a bare value is
    // accepted as the root. The twenty-digit integer is well formed but exceeds 64 bits, and 1e999
    // exceeds a double.
    const Case cases[] = {
        {"not XML", "just text", "XML"},
        {"empty input", "", "XML"},
        {"empty plist", "<plist/>", "empty plist"},
        {"unknown element", "<plist><dict><key>a</key><thing/></dict></plist>", "<thing>"},
        {"value without key", "<dict><string>x</string></dict>", "without a key"},
        {"key without value", "<dict><key>a</key></dict>", "without a value"},
        {"bad integer", "<array><integer>12x</integer></array>", "bad integer"},
        {"integer overflow", "<integer>99999999999999999999</integer>", "bad integer"},
        {"bad real", "<real>one</real>", "bad real"},
        {"real beyond a double", "<real>1e999</real>", "bad real"},
        {"bad data", "<data>!!!!</data>", "base64"},
        {"too deep", deeplyNested(300), "nesting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Result<PlistValue> result = engine::parsePlist(c.xml);
        EXPECT_FALSE(result.ok());
        // Matching a part of the message ties each row to its own cause while leaving the rest of
        // the wording free.
        EXPECT_NE(result.error().find(c.reasonPart), std::string::npos) << result.error();
    }

    EXPECT_FALSE(engine::readPlistFile(kFixtures + "/malformed.plist").ok());
    EXPECT_FALSE(engine::readPlistFile(kFixtures + "/missing.plist").ok());
}

TEST(PlistTest, ParsesAtlasGeometryStrings) {
    EXPECT_EQ(engine::parsePlistRect("{{2,4},{30,32}}"), (engine::Rect{2, 4, 30, 32}));
    // Spaces may stand around braces, commas and numbers, and the parts may be fractions.
    EXPECT_EQ(engine::parsePlistRect(" { {2, 4} , {30.5, 32} } "), (engine::Rect{2, 4, 30.5f, 32}));
    EXPECT_EQ(engine::parsePlistPoint("{0, -1}"), (engine::Vec2{0, -1}));
    EXPECT_EQ(engine::parsePlistSize("{30,34}"), (engine::Size{30, 34}));
    // The last two differ from a good rectangle by one character: the comma between the pairs,
    // then the final brace.
    for (const char* bad : {"", "{}", "{1,2}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{1,2},{3,4}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(engine::parsePlistRect(bad).has_value());
    }
    // 1e90 and -1e39 are valid doubles but do not fit the float coordinates, so they are refused
    // instead of becoming infinite.
    for (const char* bad : {"", "{}", "{1}", "{1,2", "{a,b}", "{1,2,3}", "{1e90,2}", "{1,-1e39}",
                            "{nan,1}", "{1,inf}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(engine::parsePlistPoint(bad).has_value());
    }
}

}  // namespace
