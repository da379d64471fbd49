// JniString: the UTF-8 and UTF-16 conversions of texts crossing the boundary, with malformed
// input from either side replaced rather than passed on.
#include "host/jni/JniString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both conversions with tables of named cases, without needing a Java VM. Malformed input
// shows how far decoding skips: an encoded surrogate of three bytes gives three replacement
// characters, one per byte.
TEST(JniStringTest, Utf8ToUtf16) {
    const struct {
        const char* name;
        // A std::string and not a char pointer, so the embedded nul case keeps its full length of
        // 3.
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "Player", u"Player"},
        {"two-byte character", "Zo\xC3\xAB", u"Zo\u00EB"},
        {"three-byte character", "\xEA\xB0\x80", u"\uAC00"},
        {"character beyond the basic plane", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"embedded nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"stray continuation byte", "\x80x", u"\uFFFDx"},
        {"overlong nul", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"sequence cut at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"lead byte followed by ascii", "\xC3x", u"\uFFFDx"},
    };
    for (const auto& c : cases) EXPECT_EQ(JniString::utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

// A lone surrogate costs one replacement and must not swallow its neighbour: in D83D D83D DE00 the
// first unit is replaced, while the second still pairs with the third.
TEST(JniStringTest, Utf16ToUtf8) {
    const struct {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"ascii", u"Player", "Player"},
        {"two-byte character", u"\u00E9", "\xC3\xA9"},
        {"three-byte character", u"\u20AC", "\xE2\x82\xAC"},
        {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"high surrogate before a plain unit", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"lone low surrogate", u"\xDE00x", "\xEF\xBF\xBDx"},
        {"two high surrogates then a low", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    // The case name is printed on a mismatch, since the cases share this one line.
    for (const auto& c : cases) EXPECT_EQ(JniString::utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

}  // namespace
