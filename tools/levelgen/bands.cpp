// The table of stage bands.
#include "tools/levelgen/bands.h"

#include <array>

namespace levelgen {
namespace {

// Rows hold the first stage, last stage, board size and mine count. The ranges join without gap or
// overlap from 1 to 1000, so a moved boundary needs both neighbouring rows changed.
constexpr std::array<Band, 12> kBands{{
    {1, 6, {6, 8}, 5},
    {7, 14, {7, 9}, 8},
    {15, 35, {8, 10}, 11},
    {36, 55, {10, 13}, 20},
    {56, 75, {11, 14}, 30},
    {76, 95, {13, 17}, 35},
    {96, 150, {15, 20}, 50},
    {151, 250, {16, 21}, 60},
    {251, 300, {18, 24}, 70},
    {301, 500, {20, 26}, 99},
    {501, 700, {30, 39}, 150},
    {701, 1000, {40, 52}, 300},
}};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const Band> bands() {
    return kBands;
}

}  // namespace levelgen
