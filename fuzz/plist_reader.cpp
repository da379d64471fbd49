// Fuzz target: arbitrary bytes as a property list, then as the geometry strings of an atlas.
#include <cstdint>
#include <string_view>

#include "engine/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Result<engine::PlistValue> result = engine::parsePlist(text);
    // Lookups on whatever came out must be safe, present or not.
    if (result) (void)(*result)["frames"]["a.png"]["frame"].asString();
    (void)engine::parsePlistPoint(text);
    (void)engine::parsePlistSize(text);
    (void)engine::parsePlistRect(text);
    return 0;
}
