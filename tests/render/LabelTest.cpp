// Labels: line breaking (with a fixed-width measure, so the cases read exactly), and where the
// lines sit in the box for each alignment with a real font.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "engine/label.h"
#include "engine/texture.h"

using namespace engine;

namespace {

// Every code point is 10 pixels wide.
int tenPerChar(std::string_view s) {
    int n = 0;
    // The header has no increment: decodeUtf8 moves i past the code point it reads. A Hangul
    // syllable of three bytes therefore counts once and measures 10, not 30.
    for (size_t i = 0; i < s.size();) {
        decodeUtf8(s, i);
        ++n;
    }
    return n * 10;
}

struct WrapCase {
    const char* name;
    const char* text;
    // In the unit of the measure passed to wrapLines; 0 means no limit, as the NoLimit case shows.
    float width;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksWhereExpected) {
    EXPECT_EQ(wrapLines(GetParam().text, GetParam().width, tenPerChar), GetParam().lines);
}

// With ten pixels a character, "one two" takes exactly 70 and fits, since a line may be as wide as
// the limit. The space at a break belongs to neither line, while an empty line between two
// newlines is kept. In the last case "ok " and two kana make five characters, or 50, so the break
// falls inside the kana and not at the space.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(WrapCase{"NoLimit", "one two three", 0, {"one two three"}},
                      WrapCase{"BetweenWords", "one two three", 70, {"one two", "three"}},
                      WrapCase{"ExactFit", "abc def", 70, {"abc def"}},
                      WrapCase{"Newlines", "a\n\nb", 100, {"a", "", "b"}},
                      WrapCase{"LongWordIsCut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
                      WrapCase{"BetweenCjkCharacters", "가나다라마", 30, {"가나다", "라마"}},
                      WrapCase{"KanaAfterLatin", "ok こんにちは", 50, {"ok こん", "にちは"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelTest, WithoutABoxTheContentIsTheText) {
    // The font is looked up first so that a machine without one stops here with the reason, before
    // any size is checked.
    const Result<std::shared_ptr<Font>> font =
        FontCache::getInstance()->getSystemFont("Hello", "", 20);
    ASSERT_TRUE(font) << font.error();
    auto label = Label::createWithSystemFont("Hello", "", 20);
    EXPECT_GT(label->getContentSize().width, 20);
    EXPECT_GT(label->getContentSize().height, 15);
    EXPECT_EQ(label->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // A copy, because the label's size changes with the next call.
    const Size before = label->getContentSize();
    label->setString("Hello, world");
    EXPECT_GT(label->getContentSize().width, before.width);
}

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    // Where the single line must touch: -1 the low edge, 0 centred, 1 the high edge.
    int x, y;
};

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, PlacesTheLineInTheBox) {
    const AlignCase& c = GetParam();
    auto label = Label::createWithSystemFont("Hi", "", 20, {200, 100}, c.h, c.v);
    EXPECT_EQ(label->getContentSize(), (Size{200, 100}));
    // Must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(label->getLineRects().size(), 1u);
    const Rect line = label->getLineRects()[0];
    // Turns the line's span along one axis into the code used in AlignCase. A span from 90 to 110
    // in 200 leaves 90 on both sides and gives 0; 99 equals no expected code, so a line placed
    // elsewhere fails.
    const auto where = [](float low, float high, float size) {
        if (std::abs(low) < 1) return -1;
        if (std::abs(size - high) < 1) return 1;
        return std::abs(low - (size - high)) <= 1 ? 0 : 99;
    };
    EXPECT_EQ(where(line.getMinX(), line.getMaxX(), 200), c.x);
    // Top expects 1, the high edge, because y runs upwards in the box.
    EXPECT_EQ(where(line.getMinY(), line.getMaxY(), 100), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTest,
    ::testing::Values(AlignCase{"LeftTop", TextHAlignment::Left, TextVAlignment::Top, -1, 1},
                      AlignCase{"Centred", TextHAlignment::Center, TextVAlignment::Center, 0, 0},
                      AlignCase{"RightBottom", TextHAlignment::Right, TextVAlignment::Bottom, 1,
                                -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelTest, RendersAgainOnlyForNewTextOrAnotherPixelDensity) {
    auto label = Label::createWithSystemFont("Hi", "", 20);
    RecordingRenderer renderer;
    // Draws once more and returns the texture of the latest recorded call. The tests compare ids
    // and not pointers, since a new texture may get the address of a freed one.
    const auto textureOfNextDraw = [&]() {
        label->draw(renderer, AffineTransform::identity(), 255);
        return renderer.draws.back().texture;
    };
    const uint64_t first = textureOfNextDraw()->getId();
    EXPECT_EQ(textureOfNextDraw()->getId(), first);
    label->setTextColor({255, 0, 0, 255});
    EXPECT_EQ(textureOfNextDraw()->getId(), first) << "a colour is a tint, not a new texture";

    renderer.pixelScale = 2;
    const engine::Texture* sharp = textureOfNextDraw();
    const uint64_t sharpId = sharp->getId();
    EXPECT_NE(sharpId, first);
    // Two pixels of slack allow for rounding of the text's size.
    EXPECT_GE(sharp->getPixelsWide(), 2 * label->getContentSize().width - 2);
    // The quad keeps the label's design size whatever the density.
    const DrawCall call = renderer.draws.back();
    // Corners 0 and 3 lie on opposite horizontal edges, so their difference in y is the quad's
    // height.
    EXPECT_NEAR(call.vertices[3].position.y - call.vertices[0].position.y,
                label->getContentSize().height, 1);

    // The density stays at 2 here, so only the text can be the cause of a new texture.
    label->setString("Hello");
    EXPECT_NE(textureOfNextDraw()->getId(), sharpId);
}

TEST(LabelTest, HangulAndKanaGetFontsThatHaveThem) {
    FontCache* fonts = FontCache::getInstance();
    const std::string latin = fonts->systemFontPath("", Script::Latin);
    const std::string hangul = fonts->systemFontPath("", Script::Hangul);
    const std::string kana = fonts->systemFontPath("", Script::Kana);
    ASSERT_FALSE(latin.empty());
    ASSERT_FALSE(hangul.empty());
    ASSERT_FALSE(kana.empty());
    EXPECT_NE(hangul, latin);
    EXPECT_NE(kana, latin);
    // Spaces and digits do not outvote letters: two Hangul syllables win against three digits.
    EXPECT_EQ(dominantScript("점수 100"), Script::Hangul);
    EXPECT_EQ(dominantScript("スコア 100"), Script::Kana);
}

TEST(LabelTest, AMissingFontFileFallsBackWithAReason) {
    auto label = Label::createWithTTF("Hi", "no/such/font.ttf", 20);
    // The label still lays out its line with another font, while asking the cache directly reports
    // the failure and names the path.
    EXPECT_EQ(label->getLines().size(), 1u);
    const Result<std::shared_ptr<Font>> font =
        FontCache::getInstance()->getFont("no/such/font.ttf", 20);
    EXPECT_FALSE(font);
    EXPECT_NE(font.error().find("no/such/font.ttf"), std::string::npos);
}

}  // namespace
