// WindowMemory: where the game window was and how large, kept in the data directory when the
// game ends and used for the window of the next start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WindowPlace {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;

    bool operator==(const WindowPlace&) const = default;
};

class WindowMemory {
  public:
    static constexpr const char* kFileName = "window.ini";
    // Sizes and positions outside these are no window this game made.
    static constexpr int kMinSize = 120;
    static constexpr int kMaxSize = 16384;
    static constexpr int kMaxOffset = 32768;

    // The place kept in `dataDir` (ending in '/'), or nullopt when none is kept or it is not one.
    static std::optional<WindowPlace> read(const std::string& dataDir);
    // Keeps the place; false when it could not be written.
    static bool write(const std::string& dataDir, const WindowPlace& place);

    // "width = W" lines for width, height, x and y; nullopt when one is missing or out of range.
    static std::optional<WindowPlace> parse(std::string_view text);
    static std::string format(const WindowPlace& place);
};
