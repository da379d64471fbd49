// SafeStart: the fair-start rule, off unless the host turns it on. A time-attack board gets its
// mines at the first dig with the touched cell and its neighbours free and a layout that needs no
// guess from there; a stage starts with one blank area of its level already open. The layouts
// come from a generator the host installs (the solver lives outside the game).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SafeStart {
  public:
    // One flag per cell, column by column (index = column × rows + row), true for a mine; nullopt
    // when the generator found no such layout.
    using Generator = std::function<std::optional<std::vector<bool>>(
        int columns, int rows, int mines, int column, int row, std::uint64_t seed)>;

    // The host's generator; an empty one leaves time-attack boards to plain random placement.
    static void install(Generator generator);
    static bool isInstalled();
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // A layout from the installed generator when the rule is on; nullopt otherwise, or when the
    // generator's layout does not fit the board, has another mine count, or leaves (column, row)
    // or a neighbour mined.
    static std::optional<std::vector<bool>> layout(int columns, int rows, int mines, int column,
                                                   int row, std::uint64_t seed);
    // The same whether the rule is on or not: an online round whose two ends (the device and
    // the match service that replays it) agreed on the rule lays its mines by it either way.
    static std::optional<std::vector<bool>> agreedLayout(int columns, int rows, int mines,
                                                         int column, int row, std::uint64_t seed);

  private:
    static Generator& generator();
    static bool& enabled();
};
