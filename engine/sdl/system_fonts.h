// Where installed fonts are looked for when the system's font matching (fontconfig) is absent,
// as on the phone, or finds nothing: a list of files per script, best first.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/font_backend.h"

namespace engine {

struct FontSearch {
    // Ask fontconfig first, where the system has it.
    bool useFontconfig = true;
    // Files to try per script, indexed by Script; the first existing one that has the script's
    // sample character serves it.
    std::array<std::vector<std::string>, 3> candidates;

    const std::vector<std::string>& candidatesFor(Script script) const {
        return candidates[static_cast<size_t>(script)];
    }
    // This platform's installed fonts: the system font folder on the phone, the fonts of the
    // system packages the build sets up on the desktop.
    static FontSearch forThisPlatform();
};

// The character a font must have to serve the script.
char32_t sampleCharacterOf(Script script);

}  // namespace engine
