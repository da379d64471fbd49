// Fuzz target: arbitrary bytes as the desktop host's locale name and as its price settings file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/desktop/DesktopHost.h"

namespace {

bool isLowerWord(const std::string& s, std::size_t minLength, std::size_t maxLength) {
    return s.size() >= minLength && s.size() <= maxLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The language names a text file and the country a flag file: both must stay plain letters.
    const DesktopHost::Locale locale = DesktopHost::parseLocale(bytes);
    if (!isLowerWord(locale.language, 2, 3) ||
        (locale.country != "none" && !isLowerWord(locale.country, 2, 2))) {
        __builtin_trap();
    }

    // A price containing the separator of the joined prices would shift the slots.
    const std::string joined = HostSettings::parse(bytes).prices.joined();
    if (std::count(joined.begin(), joined.end(), '|') != 2) __builtin_trap();
    return 0;
}
