// Label: word wrapping, alignment inside the box and rendering of the lines into one texture.
#include "engine/label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Inclusive ranges, tested on the decoded code point. Hangul syllables (U+AC00 to U+D7AF) count
// too, so Korean text can break inside a word. Code points outside the ranges, such as those above
// U+FFFF, stay in a word.
bool isBreakableCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Pieces of a paragraph that may not be split: a word with its trailing spaces, or one CJK
// character.
std::vector<std::string_view> tokens(std::string_view para) {
    // The pieces are views into `para` and, joined in order, give it back unchanged. "ab  cd"
    // gives "ab  " and "cd". Spaces at the start or after a CJK character form a piece of their
    // own.
    std::vector<std::string_view> out;
    size_t start = 0, i = 0;
    bool inSpaces = false;
    while (i < para.size()) {
        const size_t at = i;
        const char32_t c = decodeUtf8(para, i);
        if (c == ' ') {
            inSpaces = true;
            continue;
        }
        if (isBreakableCjk(c) || inSpaces) {
            // The test keeps out empty pieces: between two neighbouring CJK characters `start`
            // already equals `at`.
            if (at > start) out.push_back(para.substr(start, at - start));
            start = at;
            inSpaces = false;
            if (isBreakableCjk(c)) {
                out.push_back(para.substr(at, i - at));
                start = i;
            }
        }
    }
    if (start < para.size()) out.push_back(para.substr(start));
    return out;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Greedy fill: each token joins the current line if it still fits. With 10 units a character and a
// limit of 80, "hello big sky" gives "hello" (adding "big" would need 90) and "big sky" (70).
void wrapParagraph(std::string_view para, float maxWidth,
                   const std::function<int(std::string_view)>& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    for (std::string_view token : tokens(para)) {
        std::string candidate = line + std::string(token);
        // Trailing spaces are left out of the measurement, so a word that just fits is not pushed
        // down by the space after it. An empty line takes any token, as otherwise a blank line
        // would come before an overlong first word.
        if (line.empty() || measure(trimRight(candidate)) <= maxWidth) {
            line = std::move(candidate);
        } else {
            lines.emplace_back(trimRight(line));
            line = std::string(token);
        }
        // A word wider than the box is cut between characters.
        while (measure(trimRight(line)) > maxWidth) {
            // `cut` ends after the last whole character that fits, so a UTF-8 sequence is not
            // split. The first character is accepted whatever its width, which keeps the loop
            // advancing. At 10 units a character and a limit of 35, "abcdefgh" gives "abc" and
            // "def", and "gh" stays as the line that later tokens may join.
            size_t cut = 0, i = 0;
            while (i < line.size()) {
                const size_t before = i;
                decodeUtf8(line, i);
                if (before > 0 && measure(std::string_view(line).substr(0, i)) > maxWidth) break;
                cut = i;
            }
            // A single character wider than the box cannot be cut further and stays on its line.
            if (cut == 0 || cut >= line.size()) break;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    // Runs even when nothing but spaces was read, so such a paragraph still takes up one empty
    // line.
    lines.emplace_back(trimRight(line));
}

}  // namespace

// Blank paragraphs keep their line: "a\n\nb" gives "a", "" and "b", and a final '\n' adds an empty
// last line. Without a width limit paragraphs are kept as they are, trailing spaces included.
std::vector<std::string> wrapLines(std::string_view text, float maxWidth,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string_view para = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (maxWidth <= 0 || para.empty()) {
            lines.emplace_back(para);
        } else {
            wrapParagraph(para, maxWidth, measure, lines);
        }
        if (end == std::string_view::npos) break;
        // After a final '\n' this equals the text's size, which substr still accepts and answers
        // with an empty view.
        start = end + 1;
    }
    return lines;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

std::unique_ptr<Label> Label::createWithSystemFont(std::string_view text, std::string_view family,
                                                   float size, Size dimensions, TextHAlignment h,
                                                   TextVAlignment v) {
    return create(text, {}, family, size, dimensions, h, v);
}

std::unique_ptr<Label> Label::createWithTTF(std::string_view text, std::string_view fontFile,
                                            float size, Size dimensions, TextHAlignment h,
                                            TextVAlignment v) {
    return create(text, fontFile, {}, size, dimensions, h, v);
}

// Sets the fields directly instead of through the setters, so the text is laid out once, at the
// end. A size of zero or less becomes 12, and negative dimensions become 0, meaning no limit.
std::unique_ptr<Label> Label::create(std::string_view text, std::string_view fontFile,
                                     std::string_view family, float size, Size dimensions,
                                     TextHAlignment h, TextVAlignment v) {
    auto label = std::make_unique<Label>();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->family_ = family;
    label->size_ = size > 0 ? size : 12.f;
    label->box_ = {std::max(0.f, dimensions.width), std::max(0.f, dimensions.height)};
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->relayout();
    return label;
}

void Label::setString(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// A size of zero or less is ignored and the current one stays, unlike in create.
void Label::setFontSize(float size) {
    if (size <= 0 || size == size_) return;
    size_ = size;
    relayout();
}

// The file name has to be cleared because pickFont tries it first. For the same reason an
// unchanged family still counts as a change while a file is set.
void Label::setSystemFontName(std::string_view family) {
    if (family == family_ && fontFile_.empty()) return;
    family_ = family;
    fontFile_.clear();
    relayout();
}

// family_ is kept as the fallback, so an empty file name returns the label to that family.
void Label::setTTFFile(std::string_view file) {
    if (file == fontFile_) return;
    fontFile_ = file;
    relayout();
}

void Label::setDimensions(Size box) {
    // Clamped before the comparison, so a negative size on an unlimited box does not cause a new
    // layout.
    box.width = std::max(0.f, box.width);
    box.height = std::max(0.f, box.height);
    if (box == box_) return;
    box_ = box;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

// The colour enters only through the vertices in draw, so layout and texture stay valid and a
// redraw is enough.
void Label::setTextColor(Color4B color) {
    if (color == textColor_) return;
    textColor_ = color;
    markDirty();
}

std::shared_ptr<Font> Label::pickFont(int pixelSize) {
    FontCache* fonts = FontCache::getInstance();
    std::shared_ptr<Font> font;
    if (!fontFile_.empty()) font = fonts->getFont(fontFile_, pixelSize);
    if (!font) font = fonts->getSystemFont(text_, family_, pixelSize);
    return font;
}

// Lays out at scale 1 with the size rounded to whole pixels, at least 1. Dropping the texture
// makes the next visible draw render again. Without a font there are no lines and the content size
// is just the box.
void Label::relayout() {
    markDirty();
    texture_.reset();
    lines_.clear();
    lineRects_.clear();
    const std::shared_ptr<Font> font = pickFont(std::max(1, static_cast<int>(std::lround(size_))));
    if (!font) {
        setContentSize(box_);
        return;
    }
    const auto measure = [&](std::string_view s) { return font->measureWidth(s); };
    if (!text_.empty()) lines_ = wrapLines(text_, box_.width, measure);
    const int lineHeight = font->getLineHeight();
    int widest = 0;
    for (const auto& line : lines_) widest = std::max(widest, measure(line));
    const int width = box_.width > 0 ? static_cast<int>(std::ceil(box_.width)) : widest;
    const int textHeight = lineHeight * static_cast<int>(lines_.size());
    const int height = box_.height > 0 ? static_cast<int>(std::ceil(box_.height)) : textHeight;
    setContentSize({static_cast<float>(width), static_cast<float>(height)});

    // With three lines of 16 (48) in a box of 100, Center gives 26 and Bottom 52. Text taller than
    // the box makes both negative, and the first lines then begin above it.
    int top = 0;  // first line's top, in rows from the top of the box
    if (vAlign_ == TextVAlignment::Center) top = (height - textHeight) / 2;
    if (vAlign_ == TextVAlignment::Bottom) top = height - textHeight;
    for (size_t n = 0; n < lines_.size(); ++n) {
        const int lineWidth = measure(lines_[n]);
        const int y = top + static_cast<int>(n) * lineHeight;
        // Turns rows counted downwards into label coordinates counted upwards: in the centred
        // example above the first line gets y = 100 - 26 - 16 = 58.
        lineRects_.push_back({static_cast<float>(alignedLeft(width, lineWidth)),
                              static_cast<float>(height - y - lineHeight),
                              static_cast<float>(lineWidth), static_cast<float>(lineHeight)});
    }
}

// Works in whatever unit both widths share: design units in relayout, texels in render. A line
// wider than the box gives a negative result for Center and Right: 100 and 120 give -10 and -20.
int Label::alignedLeft(int boxWidth, int lineWidth) const {
    if (hAlign_ == TextHAlignment::Center) return (boxWidth - lineWidth) / 2;
    if (hAlign_ == TextHAlignment::Right) return boxWidth - lineWidth;
    return 0;
}

void Label::render(float scale) {
    texture_.reset();
    // Keeps the requested scale, not the rounded ratio `s` below, because draw compares it with
    // the scale it asks for.
    textureScale_ = scale;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || lines_.empty()) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size_ * scale)));
    const std::shared_ptr<Font> font = pickFont(pixelSize);
    if (!font) return;
    // Hinting makes glyphs at another size not exactly proportional; a line that comes out
    // wider than the box widens the texture (on the side its alignment leaves free).
    const float s = static_cast<float>(pixelSize) / size_;
    std::vector<Texture::Pixels> rendered;
    // `s` is the ratio really rendered: size 13 at scale 1.25 becomes 16 pixels, so `s` is about
    // 1.23. Dividing by it brings texels back to label units.
    const int boxWidth = static_cast<int>(std::ceil(size.width * s));
    int width = boxWidth;
    for (const auto& line : lines_) {
        rendered.push_back(font->renderLine(line));
        width = std::max(width, rendered.back().width);
    }
    const int height = static_cast<int>(std::ceil(size.height * s));
    const int extra = width - boxWidth;
    const int extraLeft = hAlign_ == TextHAlignment::Left    ? 0
                          : hAlign_ == TextHAlignment::Right ? extra
                                                             : extra / 2;
    // For a box of 125 texels, a line of 130 and `s` = 1.25, centring puts 2 of the 5 extra texels
    // on the left, so the rectangle starts at -1.6 and is 104 wide.
    textureRect_ = {-extraLeft / s, 0, width / s, height / s};

    // Zero-filled, so texels without glyphs stay transparent. The cast comes first so that the
    // product is computed in size_t.
    Texture::Pixels canvas{width, height,
                           std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    for (size_t n = 0; n < lines_.size(); ++n) {
        const Texture::Pixels& glyphs = rendered[n];
        const int left = extraLeft + alignedLeft(boxWidth, glyphs.width);
        // Back to rows from the top: a height of 100 and a line top at 74 give 26 * 1.25 = 32.5,
        // rounded to 33.
        const int y = static_cast<int>(std::lround((size.height - lineRects_[n].getMaxY()) * s));
        for (int row = 0; row < glyphs.height; ++row) {
            const int dy = y + row;
            // Lines reaching above or below the box are clipped here; without this the copy would
            // leave the canvas.
            if (dy < 0 || dy >= height) continue;
            const int x0 = std::max(0, left), x1 = std::min(width, left + glyphs.width);
            if (x1 <= x0) continue;
            // `x0 - left` is the first visible column of the line's bitmap: a line starting at -3
            // is read from column 3.
            std::memcpy(&canvas.rgba[(static_cast<size_t>(dy) * width + x0) * 4],
                        &glyphs.rgba[(static_cast<size_t>(row) * glyphs.width + (x0 - left)) * 4],
                        static_cast<size_t>(x1 - x0) * 4);
        }
    }
    texture_ = Texture::createFromPixels(std::move(canvas));
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) {
    if (opacity == 0 || lines_.empty()) return;
    const Size size = getContentSize();
    const Vertex box[4] = {{world.apply(Vec2{0, 0}), {}, {}},
                           {world.apply(Vec2{size.width, size.height}), {}, {}},
                           {world.apply(Vec2{0, size.height}), {}, {}},
                           {world.apply(Vec2{size.width, 0}), {}, {}}};
    // Off-screen text (most rows of a long list) costs neither a render nor a draw call.
    if (isOutsideVisibleArea(renderer, box)) return;
    // Glyphs are drawn at the screen's density, in quarter steps so a resize rarely re-renders.
    const float scale = std::clamp(std::round(renderer.getPixelScale() * 4) / 4, 1.f, 4.f);
    // A pixel scale of 1.37 is rounded to 1.25 and 1.4 to 1.5. The texture is missing after each
    // relayout, so changed text is rendered here even at an unchanged scale.
    if (!texture_ || scale != textureScale_) render(scale);
    if (!texture_) return;
    const Rect& r = textureRect_;
    const Color3B c = getColor();
    // 255 leaves a channel as it is; 200 combined with 128 gives 100.
    const Color4B color{static_cast<uint8_t>(c.r * textColor_.r / 255),
                        static_cast<uint8_t>(c.g * textColor_.g / 255),
                        static_cast<uint8_t>(c.b * textColor_.b / 255),
                        static_cast<uint8_t>(opacity * textColor_.a / 255)};
    // Texture row 0 is the top of the text, so the lower corners take v = 1.
    const Vertex vertices[4] = {{world.apply(Vec2{r.getMinX(), r.getMinY()}), {0, 1}, color},
                                {world.apply(Vec2{r.getMaxX(), r.getMinY()}), {1, 1}, color},
                                {world.apply(Vec2{r.getMinX(), r.getMaxY()}), {0, 0}, color},
                                {world.apply(Vec2{r.getMaxX(), r.getMaxY()}), {1, 0}, color}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(texture_.get(), vertices, indices);
}

}  // namespace engine
