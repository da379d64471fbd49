// What the C++ library of Debian's emscripten (libc++ 13) lacks of the C++20 library the game
// uses, given to every file of the browser build (cmake/web.cmake). Newer libraries have it and
// skip this.
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
