// SafeStart: the installed generator and the checks on what it gives.
#include "game/board/SafeStart.h"

#include <algorithm>

// Holds one generator and one switch for the whole process and filters what the generator returns.
// layout asks the switch first and then hands over to agreedLayout, which passes a result on only
// if its size, its mine count and the area around the first cell all hold; each failure comes back
// as the same nullopt.
SafeStart::Generator& SafeStart::generator() {
    static Generator installed;
    return installed;
}

bool& SafeStart::enabled() {
    static bool on = false;
    return on;
}

void SafeStart::install(Generator generator) {
    SafeStart::generator() = std::move(generator);
}

void SafeStart::setEnabled(bool enabled) {
    SafeStart::enabled() = enabled;
}

bool SafeStart::isInstalled() {
    return static_cast<bool>(generator());
}

bool SafeStart::isEnabled() {
    return enabled();
}

std::optional<std::vector<bool>> SafeStart::layout(int columns, int rows, int mines, int column,
                                                   int row, std::uint64_t seed) {
    if (!enabled()) return std::nullopt;
    return agreedLayout(columns, rows, mines, column, row, seed);
}

std::optional<std::vector<bool>> SafeStart::agreedLayout(int columns, int rows, int mines,
                                                         int column, int row, std::uint64_t seed) {
    if (!generator()) return std::nullopt;
    std::optional<std::vector<bool>> made = generator()(columns, rows, mines, column, row, seed);
    // The size is checked before the loop below, which indexes by c * rows + r and would read past
    // the end of a shorter vector.
    if (!made ||
        made->size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {
        return std::nullopt;
    }
    if (std::count(made->begin(), made->end(), true) != mines) return std::nullopt;
    // The promise is the player's: never hand on a layout that breaks it.
    for (int c = column - 1; c <= column + 1; ++c) {
        for (int r = row - 1; r <= row + 1; ++r) {
            // Start cell (0, 0) has five of its nine positions off the board.
            if (c < 0 || c >= columns || r < 0 || r >= rows) continue;
            if ((*made)[static_cast<std::size_t>(c * rows + r)]) return std::nullopt;
        }
    }
    return made;
}
