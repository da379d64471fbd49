// Font and FontCache: faces shared per (file, size), system-font choices per (family, script),
// both through the platform's font backend.
#include "engine/font.h"

#include "engine/file_utils.h"
#include "engine/platform.h"

namespace engine {

// Turns a file name, or a text with a family, into a shared font. Both ways in end in open(),
// which looks for the path and size among the fonts already open before it asks the backend for a
// face. For a system font the text is first decoded to find its script, and the script and family
// then give the path. The cached fonts, the cached paths and the backend belong together, so
// replacing the backend empties both maps.
Font::Font(std::unique_ptr<FontFace> face) : face_(std::move(face)) {}
Font::~Font() = default;

int Font::getLineHeight() const {
    return face_->getLineHeight();
}

int Font::measureWidth(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    return face_->measureWidth(std::string(utf8));
}

Texture::Pixels Font::renderLine(std::string_view utf8) const {
    if (utf8.empty()) return {};
    return face_->renderLine(std::string(utf8));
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

}  // namespace

// Needs i < s.size(), since the lead byte is read before any check. ED 95 9C, for example, has a
// lead of two extra bytes: 0xD, then 0x355, then U+D55C, and i moves by 3.
char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const int extra = lead < 0x80           ? 0
                      : (lead >> 5) == 0x6  ? 1
                      : (lead >> 4) == 0xE  ? 2
                      : (lead >> 3) == 0x1E ? 3
                                            : -1;
    // A stray continuation byte or a sequence cut off by the end of the text uses up one byte, so
    // a caller's loop still moves on.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead is skipped; the byte that broke the sequence may start a character of
            // its own.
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
        // One Hangul character settles it, even after kana, while kana must wait for the end of
        // the text.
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
    // Faces first: the backend may shut its library down when it goes.
    fonts_.clear();
    backend_.reset();
}

void FontCache::setBackend(std::unique_ptr<FontBackend> backend) {
    // The cached fonts go while the backend that opened their faces still exists; a font a caller
    // still holds lives on.
    fonts_.clear();
    systemPaths_.clear();
    backend_ = std::move(backend);
    backendChosen_ = true;
}

FontBackend* FontCache::backend() {
    if (!backendChosen_) {
        // Set before the platform is asked, so a missing platform or backend is not looked for
        // again until setBackend.
        backendChosen_ = true;
        if (Platform* platform = Platform::get()) backend_ = platform->createFontBackend();
    }
    return backend_.get();
}

Result<std::shared_ptr<Font>> FontCache::open(const std::string& path, int pixelSize) {
    if (pixelSize <= 0) return fail("font size must be positive");
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    FontBackend* fonts = backend();
    if (!fonts) return fail("no font backend installed");
    Result<std::unique_ptr<FontFace>> face = fonts->openFace(path, pixelSize);
    // A failure is not cached, so the next call for the same path and size tries again.
    if (!face) return fail(face.error());
    auto font = std::make_shared<Font>(std::move(face).value());
    fonts_.emplace(key, font);
    return font;
}

Result<std::shared_ptr<Font>> FontCache::getFont(std::string_view file, int pixelSize) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return fail("font not found: " + std::string(file));
    return open(path, pixelSize);
}

std::string FontCache::systemFontPath(std::string_view family, Script script) {
    const auto key = std::make_pair(std::string(family), script);
    if (auto it = systemPaths_.find(key); it != systemPaths_.end()) return it->second;
    FontBackend* fonts = backend();
    std::string path = fonts ? fonts->findSystemFont(family, script) : std::string();
    // An empty answer is cached too, so a family without a font keeps failing until setBackend
    // clears the map.
    systemPaths_.emplace(key, path);
    return path;
}

Result<std::shared_ptr<Font>> FontCache::getSystemFont(std::string_view text,
                                                       std::string_view family, int pixelSize) {
    const std::string path = systemFontPath(family, dominantScript(text));
    if (path.empty()) return fail("no system font installed");
    return open(path, pixelSize);
}

}  // namespace engine
