// TtfFontBackend: SDL_ttf faces rendered to RGBA, and the fontconfig match for a family and
// script that must also cover a sample character of the script.
#include "engine/sdl/ttf_font_backend.h"

#include <array>
#include <filesystem>

#include "engine/sdl/font_library.h"
#include "engine/sdl/surface_pixels.h"

namespace engine {
namespace {

class TtfFace : public FontFace {
  public:
    TtfFace(const FontLibrary& library, TTF_Font* font) : lib_(library), font_(font) {}
    ~TtfFace() override { lib_.closeFont(font_); }
    TtfFace(const TtfFace&) = delete;
    TtfFace& operator=(const TtfFace&) = delete;

    int getLineHeight() const override { return lib_.lineSkip(font_); }

    int measureWidth(const std::string& utf8) const override {
        int w = 0, h = 0;
        if (lib_.sizeUtf8(font_, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    Texture::Pixels renderLine(const std::string& utf8) const override {
        Texture::Pixels out;
        SDL_Surface* glyphs = lib_.renderUtf8Blended(font_, utf8.c_str(), {255, 255, 255, 255});
        if (!glyphs) return out;
        (void)copySurfaceAsRgba(glyphs, out);
        SDL_FreeSurface(glyphs);
        return out;
    }

  private:
    const FontLibrary& lib_;
    TTF_Font* font_;
};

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

TtfFontBackend::~TtfFontBackend() {
    const FontLibrary* lib = FontLibrary::get();
    if (lib && ttfReady_) lib->ttfQuit();
    if (lib && fontconfigUsed_) lib->fini();
}

Result<std::unique_ptr<FontFace>> TtfFontBackend::openFace(const std::string& path, int pixelSize) {
    const Result<const FontLibrary*> loaded = FontLibrary::get();
    if (!loaded) return fail(loaded.error());
    const FontLibrary& lib = *loaded;
    if (!ttfReady_) {
        if (lib.ttfInit() != 0) {
            return fail(std::string("cannot start the font renderer: ") + TTF_GetError());
        }
        ttfReady_ = true;
    }
    TTF_Font* font = lib.openFont(path.c_str(), pixelSize);
    if (!font) return fail("cannot open font '" + path + "': " + TTF_GetError());
    return std::unique_ptr<FontFace>(std::make_unique<TtfFace>(lib, font));
}

std::string TtfFontBackend::findSystemFont(std::string_view family, Script script) {
    std::string path;
    if (const FontLibrary* lib = FontLibrary::get()) {
        fontconfigUsed_ = true;
        path = fontconfigMatch(*lib, family, script);
    }
    if (!path.empty()) return path;
    for (const char* candidate : fallbackPaths(script)) {
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) return candidate;
    }
    return {};
}

}  // namespace engine
