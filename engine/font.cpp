// Font and FontCache: SDL_ttf faces, and system-font lookup through fontconfig, both loaded on
// first use (FontLibrary).
#include "engine/font.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/file_utils.h"
#include "engine/font_library.h"
#include "engine/image_file.h"

namespace engine {

struct Font::Face {
    const FontLibrary& lib;
    TTF_Font* font = nullptr;
    explicit Face(const FontLibrary& library) : lib(library) {}
    ~Face() {
        if (font) lib.closeFont(font);
    }
};

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::~Font() = default;

int Font::getLineHeight() const {
    return face_->lib.lineSkip(face_->font);
}

int Font::measureWidth(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    const std::string text(utf8);
    if (face_->lib.sizeUtf8(face_->font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

Texture::Pixels Font::renderLine(std::string_view utf8) const {
    Texture::Pixels out;
    if (utf8.empty()) return out;
    const std::string text(utf8);
    SDL_Surface* glyphs =
        face_->lib.renderUtf8Blended(face_->font, text.c_str(), {255, 255, 255, 255});
    if (!glyphs) return out;
    copySurfaceAsRgba(glyphs, out);
    SDL_FreeSurface(glyphs);
    return out;
}

namespace {

bool isHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

bool isKanaOrKanji(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

const char* langOf(Script script) {
    switch (script) {
        case Script::Hangul:
            return "ko";
        case Script::Kana:
            return "ja";
        case Script::Latin:
            break;
    }
    return "en";
}

// Installed with the Debian font packages the build sets up; used when fontconfig finds nothing.
std::array<const char*, 3> fallbackPaths(Script script) {
    switch (script) {
        case Script::Hangul:
            return {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                    "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
        case Script::Kana:
            return {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
        case Script::Latin:
            break;
    }
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
            "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
}

// The sample character a font must have to serve the script.
char32_t sampleOf(Script script) {
    switch (script) {
        case Script::Hangul:
            return 0xD55C;  // HANGUL SYLLABLE HAN
        case Script::Kana:
            return 0x3042;  // HIRAGANA LETTER A
        case Script::Latin:
            break;
    }
    return 'A';
}

std::string fontconfigMatch(const FontLibrary& fc, std::string_view family, Script script) {
    FcPattern* pattern = fc.patternCreate();
    if (!pattern) return {};
    const std::string fam = family.empty() ? "sans-serif" : std::string(family);
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
    fc.patternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(langOf(script)));
    FcCharSet* needed = fc.charSetCreate();
    fc.charSetAddChar(needed, sampleOf(script));
    fc.patternAddCharSet(pattern, FC_CHARSET, needed);
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        const bool covers = fc.patternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                            fc.charSetHasChar(has, sampleOf(script));
        if (covers && fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            path = reinterpret_cast<const char*>(file);
        }
        fc.patternDestroy(match);
    }
    fc.charSetDestroy(needed);
    fc.patternDestroy(pattern);
    return path;
}

}  // namespace

char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

Script dominantScript(std::string_view utf8) {
    bool kana = false;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = decodeUtf8(utf8, i);
        if (isHangul(c)) return Script::Hangul;
        kana = kana || isKanaOrKanji(c);
    }
    return kana ? Script::Kana : Script::Latin;
}

FontCache* FontCache::getInstance() {
    static FontCache instance;
    return &instance;
}

FontCache::FontCache() = default;

FontCache::~FontCache() {
    fonts_.clear();
    const FontLibrary* lib = FontLibrary::get(nullptr);
    if (lib && ttfReady_) lib->ttfQuit();
    if (lib && fontconfigUsed_) lib->fini();
}

std::shared_ptr<Font> FontCache::open(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) {
        lastError_ = "font size must be positive";
        return nullptr;
    }
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const FontLibrary* lib = FontLibrary::get(&lastError_);
    if (!lib) return nullptr;
    if (!ttfReady_) {
        if (lib->ttfInit() != 0) {
            lastError_ = std::string("cannot start the font renderer: ") + TTF_GetError();
            return nullptr;
        }
        ttfReady_ = true;
    }
    auto face = std::make_unique<Font::Face>(*lib);
    face->font = lib->openFont(path.c_str(), pixelSize);
    if (!face->font) {
        lastError_ = "cannot open font '" + path + "': " + TTF_GetError();
        return nullptr;
    }
    auto font = std::make_shared<Font>(std::move(face));
    fonts_.emplace(key, font);
    return font;
}

std::shared_ptr<Font> FontCache::getFont(std::string_view file, int pixelSize) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        lastError_ = "font not found: " + std::string(file);
        return nullptr;
    }
    return open(path, pixelSize);
}

std::string FontCache::systemFontPath(std::string_view family, Script script) {
    const auto key = std::make_pair(std::string(family), script);
    if (auto it = systemPaths_.find(key); it != systemPaths_.end()) return it->second;
    std::string path;
    if (const FontLibrary* lib = FontLibrary::get(nullptr)) {
        fontconfigUsed_ = true;
        path = fontconfigMatch(*lib, family, script);
    }
    if (path.empty()) {
        for (const char* candidate : fallbackPaths(script)) {
            std::error_code ec;
            if (std::filesystem::exists(candidate, ec)) {
                path = candidate;
                break;
            }
        }
    }
    systemPaths_.emplace(key, path);
    return path;
}

std::shared_ptr<Font> FontCache::getSystemFont(std::string_view text, std::string_view family,
                                               int pixelSize) {
    const std::string path = systemFontPath(family, dominantScript(text));
    if (path.empty()) {
        lastError_ = "no system font installed";
        return nullptr;
    }
    return open(path, pixelSize);
}

}  // namespace engine
