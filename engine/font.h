// Font: one TrueType face at one pixel size. FontCache opens each (file, size) once and shares
// it, and resolves the "system font" per script (Latin, Hangul, Kana) through the platform's
// font backend.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/font_backend.h"
#include "engine/result.h"
#include "engine/texture.h"

namespace engine {

class Font {
  public:
    explicit Font(std::unique_ptr<FontFace> face);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Distance between baselines of two lines.
    int getLineHeight() const;
    // Width of a line of UTF-8 text in pixels.
    int measureWidth(std::string_view utf8) const;
    // The line as white glyphs whose alpha is their coverage; width 0 for empty text.
    Texture::Pixels renderLine(std::string_view utf8) const;

  private:
    std::unique_ptr<FontFace> face_;
};

// Decodes the UTF-8 code point at byte `i` and moves `i` past it; a bad byte gives U+FFFD.
char32_t decodeUtf8(std::string_view utf8, size_t& i);

// The script a text needs most: Hangul if it has any, else Kana if it has kana or kanji.
Script dominantScript(std::string_view utf8);

class FontCache {
  public:
    static FontCache* getInstance();

    // A font file (packaged name or full path) at a pixel size; fails when it cannot be opened.
    Result<std::shared_ptr<Font>> getFont(std::string_view file, int pixelSize);
    // The system font for this text (family may be empty or a family name), at a pixel size.
    Result<std::shared_ptr<Font>> getSystemFont(std::string_view text, std::string_view family,
                                                int pixelSize);
    // The file the backend picks for a family and script; empty when no font is installed.
    std::string systemFontPath(std::string_view family, Script script);

    // Replaces the backend (the installed platform's is taken at the first font asked for) and
    // forgets every face and system-font choice made through the old one. Null leaves no backend:
    // no font opens.
    void setBackend(std::unique_ptr<FontBackend> backend);

  private:
    FontCache();
    ~FontCache();
    Result<std::shared_ptr<Font>> open(const std::string& path, int pixelSize);
    FontBackend* backend();

    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts_;
    std::map<std::pair<std::string, Script>, std::string> systemPaths_;
    std::unique_ptr<FontBackend> backend_;
    bool backendChosen_ = false;
};

}  // namespace engine
