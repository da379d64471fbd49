// isValidCountryCode: two ASCII letters, either case.
#include "game/host/CountryCode.h"

namespace {
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool isValidCountryCode(std::string_view code) {
    return code.size() == 2 && isAsciiLetter(code[0]) && isAsciiLetter(code[1]);
}
