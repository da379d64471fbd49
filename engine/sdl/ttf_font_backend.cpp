// TtfFontBackend: SDL_ttf faces rendered to RGBA; the system font for a family and script is
// the fontconfig match that covers a sample character of the script, or else the first
// installed candidate that does.
#include "engine/sdl/ttf_font_backend.h"

#include <filesystem>

#include "engine/sdl/font_library.h"
#include "engine/sdl/fontconfig_match.h"
#include "engine/sdl/surface_pixels.h"

namespace engine {
namespace {

// Turns font files into faces that measure and render text, and picks the file to use for a family
// and script. Opening a face or looking up a system font first goes through startRenderer, which
// loads the library and starts it once for the backend. Each face owns its TTF_Font and closes it
// through the library it holds by reference, so faces must be destroyed before the backend, whose
// destructor shuts the font renderer down.
class TtfFace : public FontFace {
  public:
    TtfFace(const FontLibrary& library, TTF_Font* font) : lib_(library), font_(font) {}
    ~TtfFace() override { lib_.closeFont(font_); }
    TtfFace(const TtfFace&) = delete;
    TtfFace& operator=(const TtfFace&) = delete;

    int getLineHeight() const override { return lib_.lineSkip(font_); }

    int measureWidth(const std::string& utf8) const override {
        int w = 0, h = 0;
        // A string that SDL_ttf cannot measure counts as 0 wide.
        if (lib_.sizeUtf8(font_, utf8.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    Texture::Pixels renderLine(const std::string& utf8) const override {
        Texture::Pixels out;
        // Blended rendering puts the colour in RGB and the glyph coverage in alpha, so with white
        // the shape of the text lies in the alpha alone.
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

}  // namespace

TtfFontBackend::~TtfFontBackend() {
    const Result<const FontLibrary*> lib = FontLibrary::get();
    if (!lib) return;
    if (ttfReady_) lib->ttfQuit();
    // The flag is set only after get() has returned a non-null matcher.
    if (fontconfigUsed_) FontconfigMatch::get()->finish();
}

Result<const FontLibrary*> TtfFontBackend::startRenderer() {
    const Result<const FontLibrary*> loaded = FontLibrary::get();
    if (!loaded) return fail(loaded.error());
    if (!ttfReady_) {
        if (loaded->ttfInit() != 0) {
            return fail(std::string("cannot start the font renderer: ") + TTF_GetError());
        }
        // Set only on success: a failed start is tried again at the next call, and a successful
        // one is matched by a single ttfQuit in the destructor.
        ttfReady_ = true;
    }
    return loaded;
}

Result<std::unique_ptr<FontFace>> TtfFontBackend::openFace(const std::string& path, int pixelSize) {
    const Result<const FontLibrary*> started = startRenderer();
    if (!started) return fail(started.error());
    const FontLibrary& lib = *started;
    TTF_Font* font = lib.openFont(path.c_str(), pixelSize);
    if (!font) return fail("cannot open font '" + path + "': " + TTF_GetError());
    return std::unique_ptr<FontFace>(std::make_unique<TtfFace>(lib, font));
}

std::string TtfFontBackend::searchInstalled(const FontLibrary& lib, Script script) {
    // Large enough for the glyph tables to load; nothing is drawn at it.
    constexpr int kProbeSize = 16;
    std::string firstExisting;
    for (const std::string& candidate : search_.candidatesFor(script)) {
        // With the error_code overload a path that cannot be examined is skipped like a missing
        // one instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        // Noted before the file is opened, so the fallback may be a file that SDL_ttf could not
        // open.
        if (firstExisting.empty()) firstExisting = candidate;
        TTF_Font* font = lib.openFont(candidate.c_str(), kProbeSize);
        if (!font) continue;
        // SDL_ttf answers with a glyph index, where 0 means the font lacks the character.
        const bool covers = lib.glyphIsProvided(font, sampleCharacterOf(script)) != 0;
        lib.closeFont(font);
        if (covers) return candidate;
    }
    return firstExisting;
}

std::string TtfFontBackend::findSystemFont(std::string_view family, Script script) {
    const Result<const FontLibrary*> started = startRenderer();
    if (!started) return {};
    const FontLibrary& lib = *started;
    FontconfigMatch* fontconfig = search_.useFontconfig ? FontconfigMatch::get() : nullptr;
    if (fontconfig) {
        fontconfigUsed_ = true;
        std::string path = fontconfig->find(family, script);
        if (!path.empty()) return path;
    }
    return searchInstalled(lib, script);
}

}  // namespace engine
