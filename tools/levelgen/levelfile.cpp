// The level file writer.
#include "tools/levelgen/levelfile.h"

#include <cstdio>

namespace levelgen {

// Packs the mines into a zeroed bit array and formats the matching file name, leaving the disk
// write to the caller.
std::vector<std::uint8_t> encodeLevel(const solver::Layout& layout) {
    const int cells = layout.size().cells();
    std::vector<std::uint8_t> bytes(cells / 8 + 1, 0);
    for (int k = 0; k < cells; ++k) {
        // Cell 10 sets 0x20 in byte 1.
        if (layout.isMine(k)) bytes[k / 8] |= static_cast<std::uint8_t>(0x80u >> (k % 8));
    }
    return bytes;
}

std::string levelFileName(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "level%04d.dat", stage);
    return name;
}

}  // namespace levelgen
