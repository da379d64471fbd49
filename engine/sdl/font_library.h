// FontLibrary: SDL_ttf, opened at the first text drawn rather than at start-up (with the font
// matching it pulls in a dozen libraries whose loading would delay the first frame).
#pragma once

#include <SDL_ttf.h>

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
    decltype(&TTF_GlyphIsProvided32) glyphIsProvided = nullptr;

    // Loaded once and kept for the process; fails when SDL_ttf or one of its functions is
    // missing.
    static Result<const FontLibrary*> get();
};

}  // namespace engine
