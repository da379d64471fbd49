// Secrets: unpredictable values for what strangers must not guess (seat tokens, match ids,
// match codes), drawn from the operating system's entropy source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Fills `size` bytes from the kernel's random source; blocks only until it is seeded at boot.
void randomBytes(void* out, std::size_t size);
// `bytes` random bytes as lower-case hex digits.
std::string randomHex(std::size_t bytes);
// `length` characters, each drawn uniformly from `alphabet` (at most 256 characters).
std::string randomText(std::string_view alphabet, std::size_t length);
// A uniform number in [0, bound), bound > 0.
std::uint64_t randomBelow(std::uint64_t bound);

}  // namespace server
