// FontconfigMatch: a pattern of the family, the script's language and its sample character;
// the match is kept only when its character set really holds that character, since fontconfig
// answers its nearest font even when none covers the script.
#include "engine/sdl/fontconfig_match.h"

#include "engine/sdl/system_fonts.h"

#if defined(__ANDROID__)

namespace engine {

// Looks up a font file for a family and script through fontconfig, bound at run time. On Android
// get() answers null and find() an empty path, so callers can use the same null check on each
// platform. Elsewhere get() loads the library once and gives null unless all its functions are
// bound; find() then builds a pattern, has fontconfig complete and match it, and checks the answer
// before copying its path. There find() and finish() use fn_ unchecked, so they may be called only
// on a non-null result of get().
struct FontconfigMatch::Functions {};

FontconfigMatch* FontconfigMatch::get() {
    return nullptr;
}
std::string FontconfigMatch::find(std::string_view, Script) {
    return {};
}
void FontconfigMatch::finish() {}

}  // namespace engine

#else

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include "engine/sdl/runtime_libraries.h"
#include "engine/sdl/shared_library.h"

namespace engine {

// Each pointer takes its type from fontconfig's header through decltype, which names the function
// without needing it at link time.
struct FontconfigMatch::Functions {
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
};

namespace {

// Stops at the first missing name, so after false the table may be partly filled and must not be
// used.
bool bindFontconfig(void* object, FontconfigMatch::Functions& l) {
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

const char* langOf(Script script) {
    switch (script) {
        case Script::Hangul:
            return "ko";
        case Script::Kana:
            return "ja";
        case Script::Latin:
            // Latin leaves the switch for the shared return below, which also answers for a value
            // outside the enum.
            break;
    }
    return "en";
}

}  // namespace

FontconfigMatch* FontconfigMatch::get() {
    // The initialiser runs once, even with several threads calling, and a null result is kept as
    // well: a failed load is not tried again.
    static FontconfigMatch* loaded = []() -> FontconfigMatch* {
        void* object = SDL_LoadObject(runtime_library::kFontconfig);
        if (!object) return nullptr;
        // Static because fn_ keeps pointing at it after the lambda has returned.
        static Functions functions;
        if (!bindFontconfig(object, functions)) {
            SDL_UnloadObject(object);
            return nullptr;
        }
        static FontconfigMatch match;
        match.fn_ = &functions;
        return &match;
    }();
    return loaded;
}

void FontconfigMatch::finish() {
    fn_->fini();
}

std::string FontconfigMatch::find(std::string_view family, Script script) {
    const Functions& fc = *fn_;
    FcPattern* pattern = fc.patternCreate();
    if (!pattern) return {};
    // Copied into a string because a string_view need not end in a null character, which
    // fontconfig's string calls rely on.
    const std::string fam = family.empty() ? "sans-serif" : std::string(family);
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
    fc.patternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(langOf(script)));
    FcCharSet* needed = fc.charSetCreate();
    fc.charSetAddChar(needed, sampleCharacterOf(script));
    fc.patternAddCharSet(pattern, FC_CHARSET, needed);
    // Both substitutions have to come before the match: they apply the configuration's rules and
    // fill in the properties still unset. The null argument means the current configuration.
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        // The pointer is set only when the lookup succeeds, so the && keeps charSetHasChar from
        // being called with null.
        const bool covers = fc.patternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                            fc.charSetHasChar(has, sampleCharacterOf(script));
        if (covers && fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The file name belongs to the match, so it is copied here before the match is
            // destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        fc.patternDestroy(match);
    }
    // The pattern holds its own reference to the set, so the one from charSetCreate is released
    // separately.
    fc.charSetDestroy(needed);
    fc.patternDestroy(pattern);
    return path;
}

}  // namespace engine

#endif
