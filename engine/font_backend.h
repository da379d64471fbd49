// FontBackend: the platform hook behind FontCache. A backend opens TrueType faces at a pixel
// size and knows which installed file serves a family in a script; the core caches both.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/texture.h"

namespace engine {

// Which scripts a text needs, for picking a system font that covers them.
enum class Script { Latin, Hangul, Kana };

// One face at one pixel size.
class FontFace {
  public:
    virtual ~FontFace() = default;
    // Distance between baselines of two lines.
    virtual int getLineHeight() const = 0;
    // Width of a line of UTF-8 text in pixels; 0 when it cannot be measured.
    virtual int measureWidth(const std::string& utf8) const = 0;
    // The line as white glyphs whose alpha is their coverage; width 0 when it cannot be drawn.
    virtual Texture::Pixels renderLine(const std::string& utf8) const = 0;
};

class FontBackend {
  public:
    virtual ~FontBackend() = default;
    // A face of the file (a full path) at a positive pixel size; fails when it cannot be opened.
    virtual Result<std::unique_ptr<FontFace>> openFace(const std::string& path, int pixelSize) = 0;
    // The installed file that serves a family (empty: the default sans-serif face) in a
    // script; empty when no installed font does.
    virtual std::string findSystemFont(std::string_view family, Script script) = 0;
};

}  // namespace engine
