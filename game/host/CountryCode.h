// isValidCountryCode: whether a country code reported from outside may name a flag file.
#pragma once

#include <string_view>

// True for exactly two ASCII letters; anything else (empty, longer, dots, slashes, non-ASCII)
// must not become part of a path such as "flag/%s.png".
bool isValidCountryCode(std::string_view code);
