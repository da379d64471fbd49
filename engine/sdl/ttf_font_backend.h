// TtfFontBackend: font faces through SDL_ttf and system-font lookup through fontconfig, both
// opened at the first text drawn (FontLibrary), with installed fallbacks for each script.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/font_backend.h"

namespace engine {

class TtfFontBackend : public FontBackend {
  public:
    TtfFontBackend() = default;
    // Shuts down what was started: the font renderer, and fontconfig if it was asked.
    ~TtfFontBackend() override;
    TtfFontBackend(const TtfFontBackend&) = delete;
    TtfFontBackend& operator=(const TtfFontBackend&) = delete;

    Result<std::unique_ptr<FontFace>> openFace(const std::string& path, int pixelSize) override;
    std::string findSystemFont(std::string_view family, Script script) override;

  private:
    bool ttfReady_ = false;
    bool fontconfigUsed_ = false;
};

}  // namespace engine
