// FontLibrary: the two libraries are opened by their run-time names, as installed with the
// development packages the build sets up.
#include "engine/sdl/font_library.h"

#include "engine/sdl/shared_library.h"

namespace engine {
namespace {

bool bindTtf(void* object, FontLibrary& l) {
    return bindFunction(object, "TTF_Init", l.ttfInit) &&
           bindFunction(object, "TTF_Quit", l.ttfQuit) &&
           bindFunction(object, "TTF_OpenFont", l.openFont) &&
           bindFunction(object, "TTF_CloseFont", l.closeFont) &&
           bindFunction(object, "TTF_FontLineSkip", l.lineSkip) &&
           bindFunction(object, "TTF_SizeUTF8", l.sizeUtf8) &&
           bindFunction(object, "TTF_RenderUTF8_Blended", l.renderUtf8Blended);
}

bool bindFontconfig(void* object, FontLibrary& l) {
    return bindFunction(object, "FcPatternCreate", l.patternCreate) &&
           bindFunction(object, "FcPatternAddString", l.patternAddString) &&
           bindFunction(object, "FcPatternAddCharSet", l.patternAddCharSet) &&
           bindFunction(object, "FcPatternGetString", l.patternGetString) &&
           bindFunction(object, "FcPatternGetCharSet", l.patternGetCharSet) &&
           bindFunction(object, "FcPatternDestroy", l.patternDestroy) &&
           bindFunction(object, "FcCharSetCreate", l.charSetCreate) &&
           bindFunction(object, "FcCharSetAddChar", l.charSetAddChar) &&
           bindFunction(object, "FcCharSetHasChar", l.charSetHasChar) &&
           bindFunction(object, "FcCharSetDestroy", l.charSetDestroy) &&
           bindFunction(object, "FcConfigSubstitute", l.configSubstitute) &&
           bindFunction(object, "FcDefaultSubstitute", l.defaultSubstitute) &&
           bindFunction(object, "FcFontMatch", l.fontMatch) &&
           bindFunction(object, "FcFini", l.fini);
}

}  // namespace

Result<const FontLibrary*> FontLibrary::get() {
    static std::string failure;
    static const FontLibrary* loaded = []() -> const FontLibrary* {
        static FontLibrary library;
        void* ttf = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
        void* fontconfig = ttf ? SDL_LoadObject("libfontconfig.so.1") : nullptr;
        if (ttf && fontconfig && bindTtf(ttf, library) && bindFontconfig(fontconfig, library)) {
            return &library;
        }
        failure = std::string("cannot load the font libraries: ") + SDL_GetError();
        if (fontconfig) SDL_UnloadObject(fontconfig);
        if (ttf) SDL_UnloadObject(ttf);
        return nullptr;
    }();
    if (!loaded) return fail(failure);
    return loaded;
}

}  // namespace engine
