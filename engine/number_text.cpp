// Number text over fast_float, which parses as from_chars does, independently of the locale.
#include "engine/number_text.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <system_error>

namespace engine {
namespace {

template <class T>
std::optional<T> parseFinite(std::string_view text) {
    T value = 0;
    const char* end = text.data() + text.size();
    const fast_float::from_chars_result result = fast_float::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> parseFiniteDouble(std::string_view text) {
    return parseFinite<double>(text);
}

std::optional<float> parseFiniteFloat(std::string_view text) {
    return parseFinite<float>(text);
}

}  // namespace engine
