// Fuzz target: arbitrary bytes as a packaged picture (PNG or WebP, told apart by their contents),
// read the way the game reads one: measured or decoded from its file, then decoded for upload.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/texture.h"
#include "fuzz/ScratchDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchDir scratch;
    const std::string path =
        scratch.write("picture", std::string_view(reinterpret_cast<const char*>(data), size));
    const engine::Result<std::shared_ptr<engine::Texture>> made =
        engine::Texture::createFromFile(path);
    if (!made) {
        if (made.error().empty()) __builtin_trap();
        return 0;
    }
    const std::shared_ptr<engine::Texture>& texture = made.value();
    const engine::Texture::Pixels* pixels = texture->pixelsForUpload();
    if (pixels &&
        (pixels->width != texture->getPixelsWide() || pixels->height != texture->getPixelsHigh() ||
         pixels->rgba.size() != static_cast<size_t>(pixels->width) * pixels->height * 4)) {
        __builtin_trap();
    }
    return 0;
}
