// Decimal numbers read from text the same way in every locale and on every standard library
// (the phone's has no floating-point from_chars): the whole text must be the number.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// A finite value in fixed or scientific notation ("0.5", "-2", "1e3"); nullopt for anything else,
// including a leading '+', surrounding spaces, "inf", "nan" and values beyond the type's range.
std::optional<double> parseFiniteDouble(std::string_view text);
std::optional<float> parseFiniteFloat(std::string_view text);

}  // namespace engine
