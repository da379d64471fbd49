// FontconfigMatch: the system's font matching through fontconfig, opened at run time where the
// system has it. The phone has none: there get() always answers null and the font backend
// searches its list of installed files instead.
#pragma once

#include <string>
#include <string_view>

#include "engine/font_backend.h"

namespace engine {

class FontconfigMatch {
  public:
    // The library's functions, bound when it is loaded.
    struct Functions;

    // The loaded library, kept for the process; null when it is missing or incomplete.
    static FontconfigMatch* get();

    // The file of the best match for the family (empty: sans-serif) that has the script's
    // sample character; empty when none does.
    std::string find(std::string_view family, Script script);
    // Frees fontconfig's caches; after this the next find starts it again.
    void finish();

  private:
    FontconfigMatch() = default;
    const Functions* fn_ = nullptr;
};

}  // namespace engine
