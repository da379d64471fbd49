// Writing a mine layout as a level file: one bit per cell, cell index column * rows + row, most
// significant bit first, floor(cells / 8) + 1 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/layout.h"

namespace levelgen {

std::vector<std::uint8_t> encodeLevel(const solver::Layout& layout);

// "level%04d.dat" for a stage number.
std::string levelFileName(int stage);

}  // namespace levelgen
