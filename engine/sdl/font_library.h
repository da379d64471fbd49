// FontLibrary: SDL_ttf and fontconfig, opened at the first text drawn rather than at start-up
// (together they pull in a dozen libraries whose loading would delay the first frame).
#pragma once

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "engine/result.h"

namespace engine {

struct FontLibrary {
    decltype(&TTF_Init) ttfInit = nullptr;
    decltype(&TTF_Quit) ttfQuit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_FontLineSkip) lineSkip = nullptr;
    decltype(&TTF_SizeUTF8) sizeUtf8 = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;

    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddCharSet) patternAddCharSet = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetCharSet) patternGetCharSet = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcCharSetCreate) charSetCreate = nullptr;
    decltype(&FcCharSetAddChar) charSetAddChar = nullptr;
    decltype(&FcCharSetHasChar) charSetHasChar = nullptr;
    decltype(&FcCharSetDestroy) charSetDestroy = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcFini) fini = nullptr;

    // Loaded once and kept for the process; fails when either library or one of its functions
    // is missing.
    static Result<const FontLibrary*> get();
};

}  // namespace engine
