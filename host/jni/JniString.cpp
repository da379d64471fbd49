// JniString: strict UTF-8 decoding and UTF-16 encoding, and the VM string calls.
#include "host/jni/JniString.h"

#include <algorithm>

namespace {

// Turns text between UTF-8 and UTF-16 one character at a time, then hands it to or takes it from
// the Java VM. toJava() goes through utf8ToUtf16(), and fromJava() copies the VM's units and goes
// through utf16ToUtf8(). Malformed input never fails a conversion: a replacement character takes
// its place and decoding goes on with the following byte or unit.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`, advancing `i`; malformed input yields U+FFFD and skips one byte.
char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Continuation bytes, payload bits of the lead byte, and the smallest value of that length.
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // i + extra is the index of the last byte needed, so it must lie inside the text. A cut
    // sequence loses just its lead byte here, and its leftover continuation bytes are then
    // replaced one by one.
    if (i + extra >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and encoded surrogates. C0 80 decodes to
    // 0, below the two-byte minimum of 0x80; ED A0 80 decodes to 0xD800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string JniString::utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: no byte yields more than one unit, and a four-byte character
    // yields two.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = decodeUtf8(utf8, i);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // The 20 bits above 0x10000 are split in halves. U+1F600 leaves 0xF600: the upper ten
            // bits, 0x3D, give D83D and the lower ten, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string JniString::utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (high || low) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

jstring JniString::toJava(JNIEnv* env, std::string_view utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring result = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                    static_cast<jsize>(utf16.size()));
    // NewString leaves an exception pending when it fails, and most JNI calls are not allowed
    // until that is cleared.
    if (result == nullptr && env->ExceptionCheck()) env->ExceptionClear();
    return result;
}

std::string JniString::fromJava(JNIEnv* env, jstring text, jsize maxUnits) {
    if (text == nullptr) return {};
    // A cut at maxUnits can split a surrogate pair; the half left at the end then becomes U+FFFD.
    const jsize length = std::min(env->GetStringLength(text), maxUnits);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}
