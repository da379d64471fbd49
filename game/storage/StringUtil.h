// StringUtil: the table of localised texts, read from "txt/<language>.txt" files of bracketed keys
// each followed by its text, with the parser step and the UTF-8 aware trim it is built from.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class StringUtil {
  public:
    // Buffer sizes of one entry, each holding a terminating NUL.
    static constexpr int kKeyBufferSize = 100;
    static constexpr int kValueBufferSize = 1000;
    // Longest key and text kept; longer ones are cut at a UTF-8 character boundary.
    static constexpr int kMaxKeyBytes = kKeyBufferSize - 2;
    static constexpr int kMaxTextBytes = kValueBufferSize - 2;

    static StringUtil* Instance();

    // Overlays the file of the language code on the table; a missing file (or a code that is not
    // a plain language tag) falls back to "txt/en.txt"; an unreadable file changes nothing.
    void loadTxt(const char* code);
    // Overlays the entries parsed from the bytes of one text file on the table.
    void loadFromBuffer(std::string_view bytes);
    // The entries of the bytes of one text file, in file order (duplicates included).
    static std::vector<std::pair<std::string, std::string>> parse(std::string_view bytes);

    // The text under the key, or nullptr. The pointer stays valid until a later load replaces
    // that key; loads happen on the main thread, so main-thread callers may keep it for a frame.
    const std::string* getText(const char* key) const;
    // A copy of the text under the key; safe from any thread.
    std::optional<std::string> copyText(const char* key) const;

    // One parser step on a text that ends at its first NUL or 0xFD byte: writes the next entry's
    // trimmed key and value, NUL-terminated, into buffers of kKeyBufferSize and kValueBufferSize
    // bytes (zeroed by the caller) and returns where the entry's value ended, or -1 when no
    // complete entry begins at or after start. Keys and values are cut to kMaxKeyBytes and
    // kMaxTextBytes.
    static int getNextKeyValuePair(unsigned char* text, int start, unsigned char* key,
                                   unsigned char* value);
    // The same step on a text whose length is already known.
    static int getNextKeyValuePair(const unsigned char* text, int length, int start,
                                   unsigned char* key, unsigned char* value);
    // Trims the NUL-terminated text in a buffer of `length` bytes in place: leading and trailing
    // tab, line feed, vertical tab, form feed, carriage return, space and no-break space (U+00A0)
    // are removed, the rest moved to the front and the freed bytes zeroed.
    static void utf8_trim(unsigned char* buffer, unsigned long length);

    // Number of bytes of the text before its end (the first NUL or 0xFD, or the size).
    static size_t textLength(std::string_view bytes);

  private:
    StringUtil() = default;

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> texts_;
};
