// Fuzz target: arbitrary bytes as a text file, through the loader's parse and the parser step.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/storage/StringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader's parse (the table itself is a plain map; filling it would only grow memory).
    const auto entries =
        StringUtil::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : entries) {
        if (key.size() > StringUtil::kMaxKeyBytes || value.size() > StringUtil::kMaxTextBytes) {
            __builtin_trap();
        }
    }

    // The NUL-terminated form of the step, which finds the end of the text itself.
    std::vector<unsigned char> text(data, data + size);
    text.push_back(0);
    unsigned char key[StringUtil::kKeyBufferSize];
    unsigned char value[StringUtil::kValueBufferSize];
    int position = 0;
    while (position >= 0) {
        std::memset(key, 0, sizeof key);
        std::memset(value, 0, sizeof value);
        const int next = StringUtil::getNextKeyValuePair(text.data(), position, key, value);
        if (next >= 0 && (next <= position || key[StringUtil::kKeyBufferSize - 1] != 0 ||
                          value[StringUtil::kValueBufferSize - 1] != 0)) {
            __builtin_trap();
        }
        position = next;
    }
    return 0;
}
