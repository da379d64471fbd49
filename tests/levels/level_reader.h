// A small reader of level files for the tests, written apart from the generator's writer: bit k
// (cell column * rows + row) is byte k / 8 under mask 0x80 >> k % 8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "solver/layout.h"

namespace leveltest {

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string levelPath(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "/leveldata/level%04d.dat", stage);
    return std::string(MINEGRID_ASSET_DIR) + name;
}

// The layout in the bytes, or nothing when their count is not the one of the board size.
inline std::optional<solver::Layout> decodeLevel(const std::vector<std::uint8_t>& bytes,
                                                 solver::Size size) {
    if (static_cast<int>(bytes.size()) != size.cells() / 8 + 1) return std::nullopt;
    solver::Layout layout(size);
    for (int k = 0; k < size.cells(); ++k) layout.setMine(k, (bytes[k / 8] << (k % 8)) & 0x80);
    return layout;
}

}  // namespace leveltest
