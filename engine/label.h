// Label: a node showing text in a TrueType file or the system font, with a size, a colour, an
// optional box (dimensions) in which it wraps words and aligns horizontally and vertically.
// The text is rendered into a texture, at the screen's pixel density, only when what it shows
// or that density changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font.h"
#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Splits text into lines no wider than maxWidth (0 = no limit): at '\n', between words, and
// between CJK characters; a word wider than the limit is split between characters.
std::vector<std::string> wrapLines(std::string_view text, float maxWidth,
                                   const std::function<int(std::string_view)>& measure);

class Label : public Node {
  public:
    Label();

    // family: a family name or empty for the default sans-serif face.
    static std::unique_ptr<Label> createWithSystemFont(std::string_view text,
                                                       std::string_view family, float size,
                                                       Size dimensions = {},
                                                       TextHAlignment h = TextHAlignment::Left,
                                                       TextVAlignment v = TextVAlignment::Top);
    // A font file that cannot be opened falls back to the system font (FontCache::getFont says
    // why it could not be opened); with no font at all the label shows nothing.
    static std::unique_ptr<Label> createWithTTF(std::string_view text, std::string_view fontFile,
                                                float size, Size dimensions = {},
                                                TextHAlignment h = TextHAlignment::Left,
                                                TextVAlignment v = TextVAlignment::Top);

    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    void setSystemFontSize(float size) { setFontSize(size); }
    float getFontSize() const { return size_; }
    void setSystemFontName(std::string_view family);
    void setTTFFile(std::string_view file);
    // Box the text wraps and aligns in; width 0 = no wrapping, height 0 = as tall as the text.
    void setDimensions(Size box);
    Size getDimensions() const { return box_; }
    void setWidth(float width) { setDimensions({width, box_.height}); }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Glyph colour, combined with the node's colour and opacity.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }

    // The lines as laid out, and the rectangle of each (label coordinates, y up).
    const std::vector<std::string>& getLines() const { return lines_; }
    const std::vector<Rect>& getLineRects() const { return lineRects_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) override;

  private:
    static std::unique_ptr<Label> create(std::string_view text, std::string_view fontFile,
                                         std::string_view family, float size, Size dimensions,
                                         TextHAlignment h, TextVAlignment v);
    std::shared_ptr<Font> pickFont(int pixelSize);
    // Lines, their rectangles and the content size, in design units.
    void relayout();
    // The lines into a texture at `scale` texels per design unit.
    void render(float scale);
    int alignedLeft(int boxWidth, int lineWidth) const;

    std::string text_;
    std::string fontFile_;
    std::string family_;
    float size_ = 12.f;
    Size box_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B textColor_{255, 255, 255, 255};
    std::vector<std::string> lines_;
    std::vector<Rect> lineRects_;
    std::shared_ptr<Texture> texture_;
    float textureScale_ = 1.f;
    Rect textureRect_;  // where the texture lies, in label coordinates
};

}  // namespace engine
