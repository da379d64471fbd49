// WindowMemory: the four lines of window.ini, read and written.
#include "host/desktop/WindowMemory.h"

#include <charconv>

#include "engine/file_read.h"
#include "engine/file_write.h"

namespace {

// Keeps a window's size and position as "key = value" text. write() formats the place and replaces
// the file atomically; read() loads it within this size limit and passes it to parse(), which
// yields a place only when all four values are present and in range. An unreadable file and a
// malformed one both end as nullopt.
constexpr std::size_t kMaxFileBytes = 1024;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be one int: "-40" gives -40, while "", "12px", "+5" and an overflowing
// number give nullopt.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowPlace> WindowMemory::parse(std::string_view text) {
    std::optional<int> width, height, x, y;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = line.find('=');
        // Skips blank lines and the "#" heading that format() writes, which holds no '='.
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::optional<int> value = number(trimmed(line.substr(equals + 1)));
        // The last line of a key wins, even a bad one: "width = 480" followed by "width = x"
        // leaves width empty, so the whole place is refused.
        if (key == "width") width = value;
        if (key == "height") height = value;
        if (key == "x") x = value;
        if (key == "y") y = value;
    }
    if (!width || !height || !x || !y) return std::nullopt;
    const auto sized = [](int v) { return v >= kMinSize && v <= kMaxSize; };
    // Negative positions are valid, as a display can lie left of or above the primary one.
    const auto placed = [](int v) { return v >= -kMaxOffset && v <= kMaxOffset; };
    if (!sized(*width) || !sized(*height) || !placed(*x) || !placed(*y)) return std::nullopt;
    return WindowPlace{*width, *height, *x, *y};
}

std::string WindowMemory::format(const WindowPlace& place) {
    return "# Where the game window was when the game last ended.\nwidth = " +
           std::to_string(place.width) + "\nheight = " + std::to_string(place.height) +
           "\nx = " + std::to_string(place.x) + "\ny = " + std::to_string(place.y) + "\n";
}

std::optional<WindowPlace> WindowMemory::read(const std::string& dataDir) {
    const engine::FileRead file = engine::readRegularFile(dataDir + kFileName, kMaxFileBytes);
    if (file.status != engine::FileRead::Status::Ok) return std::nullopt;
    return parse(file.bytes);
}

bool WindowMemory::write(const std::string& dataDir, const WindowPlace& place) {
    const engine::Status written = engine::writeFileAtomically(dataDir + kFileName, format(place));
    return static_cast<bool>(written);
}
