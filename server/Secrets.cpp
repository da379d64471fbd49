// Secrets: getrandom(2) with rejection sampling, so no value of an alphabet is more likely.
#include "server/Secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace server {

void randomBytes(void* out, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without the kernel's source there is nothing safe to hand out.
            std::abort();
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::string randomHex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string raw(bytes, '\0');
    randomBytes(raw.data(), raw.size());
    std::string out;
    out.reserve(bytes * 2);
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::uint64_t randomBelow(std::uint64_t bound) {
    // Values at or above the largest multiple of `bound` would favour the small results.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        std::uint64_t value = 0;
        randomBytes(&value, sizeof value);
        if (value < limit) return value % bound;
    }
}

std::string randomText(std::string_view alphabet, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) out += alphabet[randomBelow(alphabet.size())];
    return out;
}

}  // namespace server
