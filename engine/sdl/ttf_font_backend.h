// TtfFontBackend: font faces through SDL_ttf, opened at the first text drawn (FontLibrary), and
// system-font lookup through fontconfig where the system has it, else through the installed
// files of a FontSearch, keeping only a file that has the script's characters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/font_backend.h"
#include "engine/sdl/system_fonts.h"

namespace engine {

struct FontLibrary;

class TtfFontBackend : public FontBackend {
  public:
    explicit TtfFontBackend(FontSearch search = FontSearch::forThisPlatform())
        : search_(std::move(search)) {}
    // Shuts down what was started: the font renderer, and fontconfig if it was asked.
    ~TtfFontBackend() override;
    TtfFontBackend(const TtfFontBackend&) = delete;
    TtfFontBackend& operator=(const TtfFontBackend&) = delete;

    Result<std::unique_ptr<FontFace>> openFace(const std::string& path, int pixelSize) override;
    std::string findSystemFont(std::string_view family, Script script) override;

  private:
    Result<const FontLibrary*> startRenderer();
    // The first candidate that is a regular file and has the script's sample character; failing
    // that the first regular file, so the text is at least drawn; empty when none exists.
    std::string searchInstalled(const FontLibrary& lib, Script script);

    FontSearch search_;
    bool ttfReady_ = false;
    bool fontconfigUsed_ = false;
};

}  // namespace engine
