// FontSearch::forThisPlatform: the phone's system fonts differ between makers and releases, so
// each script lists the files that have held it, newest first; a collection (.ttc) is read at
// its first face, which covers every script of the collection.
#include "engine/sdl/system_fonts.h"

namespace engine {

FontSearch FontSearch::forThisPlatform() {
    FontSearch search;
    auto& latin = search.candidates[static_cast<size_t>(Script::Latin)];
    auto& hangul = search.candidates[static_cast<size_t>(Script::Hangul)];
    auto& kana = search.candidates[static_cast<size_t>(Script::Kana)];
#if defined(__ANDROID__)
    search.useFontconfig = false;
    latin = {"/system/fonts/Roboto-Regular.ttf", "/system/fonts/NotoSans-Regular.ttf",
             "/system/fonts/DroidSans.ttf"};
    hangul = {"/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/NotoSansKR-Regular.otf",
              "/system/fonts/NanumGothic.ttf", "/system/fonts/DroidSansFallbackFull.ttf",
              "/system/fonts/DroidSansFallback.ttf"};
    kana = {"/system/fonts/NotoSansCJK-Regular.ttc", "/system/fonts/NotoSansJP-Regular.otf",
            "/system/fonts/DroidSansJapanese.ttf", "/system/fonts/DroidSansFallbackFull.ttf",
            "/system/fonts/DroidSansFallback.ttf"};
#elif defined(__EMSCRIPTEN__)
    // The page packages one Latin face and fetches a Korean or Japanese one before the game
    // starts in that language (host/web/); it has no fonts of the system to look up.
    search.useFontconfig = false;
    latin = {"/fonts/DejaVuSans.ttf"};
    hangul = {"/fonts/hangul.ttf", "/fonts/DejaVuSans.ttf"};
    kana = {"/fonts/kana.ttf", "/fonts/DejaVuSans.ttf"};
#else
    latin = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
             "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
    hangul = {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
              "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    kana = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
            "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
#endif
    return search;
}

char32_t sampleCharacterOf(Script script) {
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

}  // namespace engine
