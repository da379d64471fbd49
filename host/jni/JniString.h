// JniString: conversion of texts between the game's UTF-8 and the Java VM's UTF-16 strings.
#pragma once

#include <jni.h>

#include <limits>
#include <string>
#include <string_view>

// The VM's own "UTF" functions use a modified encoding (NUL as two bytes, characters beyond
// U+FFFF as two three-byte halves), so texts cross the boundary as UTF-16 instead.
class JniString {
  public:
    // Invalid UTF-8 sequences become U+FFFD.
    static std::u16string utf8ToUtf16(std::string_view utf8);
    // Unpaired surrogates become U+FFFD.
    static std::string utf16ToUtf8(std::u16string_view utf16);

    // A new local reference, or nullptr (with no exception left pending) when the VM cannot make
    // the string.
    static jstring toJava(JNIEnv* env, std::string_view utf8);
    // The text of a Java string; empty for null. Only the first maxUnits UTF-16 units are read,
    // which give at least as many UTF-8 bytes: a caller that keeps N bytes needs only N units.
    static std::string fromJava(JNIEnv* env, jstring text, jsize maxUnits = kWhole);
    static constexpr jsize kWhole = std::numeric_limits<jsize>::max();
};
