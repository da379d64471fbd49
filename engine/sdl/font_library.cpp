// FontLibrary: the library is opened by its run-time name (runtime_libraries.h).
#include "engine/sdl/font_library.h"

#include "engine/sdl/runtime_libraries.h"
#include "engine/sdl/shared_library.h"

namespace engine {
namespace {

// Stops at the first name that is missing and leaves the functions after it null, so the table may
// be used only when this returns true.
bool bindTtf(void* object, FontLibrary& l) {
    return bindFunction(object, "TTF_Init", l.ttfInit) &&
           bindFunction(object, "TTF_Quit", l.ttfQuit) &&
           bindFunction(object, "TTF_OpenFont", l.openFont) &&
           bindFunction(object, "TTF_CloseFont", l.closeFont) &&
           bindFunction(object, "TTF_FontLineSkip", l.lineSkip) &&
           bindFunction(object, "TTF_SizeUTF8", l.sizeUtf8) &&
           bindFunction(object, "TTF_RenderUTF8_Blended", l.renderUtf8Blended) &&
           bindFunction(object, "TTF_GlyphIsProvided32", l.glyphIsProvided);
}

}  // namespace

// The static initialiser runs once, so a failure is kept as well: later calls return the same
// message without trying to load again. failure is declared first because the initialiser writes
// to it.
Result<const FontLibrary*> FontLibrary::get() {
    static std::string failure;
    static const FontLibrary* loaded = []() -> const FontLibrary* {
        // Static, so the pointer handed out stays valid after the initialiser returns.
        static FontLibrary library;
#ifdef __EMSCRIPTEN__
        // Linked in: a browser page loads no libraries of its own.
        library = {
            &TTF_Init,         &TTF_Quit,     &TTF_OpenFont,           &TTF_CloseFont,
            &TTF_FontLineSkip, &TTF_SizeUTF8, &TTF_RenderUTF8_Blended, &TTF_GlyphIsProvided32};
        return &library;
#endif
        void* ttf = SDL_LoadObject(runtime_library::kFontRenderer);
        if (ttf && bindTtf(ttf, library)) return &library;
        // The message is taken before the library is unloaded, since another SDL call may replace
        // the error text.
        failure = std::string("cannot load the font renderer: ") + SDL_GetError();
        if (ttf) SDL_UnloadObject(ttf);
        return nullptr;
    }();
    if (!loaded) return fail(failure);
    return loaded;
}

}  // namespace engine
