// Fuzz target: arbitrary bytes as the settings file's text. Whatever is read must write out as a
// text that reads back to the same values.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/file_utils.h"
#include "engine/settings.h"
#include "fuzz/ScratchDir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store reads its file once when first used: a directory of its own, never the user's.
    static const ScratchDir data;
    engine::FileUtils::getInstance()->setWritablePath(data.path().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Settings* settings = engine::Settings::getInstance();
    settings->parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = settings->encode();
    settings->parse(written);
    if (settings->encode() != written) __builtin_trap();
    return 0;
}
