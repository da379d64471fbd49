// Linear stretch: output pixel i of an axis sits at (i + 1/2) * from / to - 1/2 source texels,
// in 16.16 fixed point from a whole step; before the first texel's centre and past the last
// it takes the edge texel alone. Each channel is mixed down the axis in 128ths, then across it,
// and the sum of both is cut to 8 bits at the end.
#include "engine/sdl/linear_stretch.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

}  // namespace

StretchAxis::StretchAxis(int from, int to) {
    if (from < 1 || to < 1) return;
    first.resize(static_cast<size_t>(to));
    second.resize(static_cast<size_t>(to));
    weight.resize(static_cast<size_t>(to));
    const int64_t step = (static_cast<int64_t>(from) << 16) / to;
    // Half a step, rounded to the nearest, less half a texel: the first pixel's centre.
    const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < to; ++i) {
        const int64_t at = start + i * step;
        const auto n = static_cast<size_t>(i);
        if (at < 0) {
            first[n] = second[n] = 0;
            weight[n] = 0;
            continue;
        }
        const int texel = static_cast<int>(at >> 16);
        if (texel > from - 2) {
            first[n] = second[n] = from - 1;
            weight[n] = 0;
            continue;
        }
        first[n] = texel;
        second[n] = texel + 1;
        weight[n] = static_cast<int>((at >> (16 - kWeightBits)) & (kWeightOne - 1));
    }
}

StretchAxis::Span StretchAxis::reading(int t0, int t1) const {
    Span span{0, 0};
    bool found = false;
    for (size_t i = 0; i < first.size(); ++i) {
        // The second texel counts only with a weight; the first always does.
        const bool reads = (first[i] >= t0 && first[i] < t1) ||
                           (weight[i] != 0 && second[i] >= t0 && second[i] < t1);
        if (!reads) continue;
        if (!found) span.begin = static_cast<int>(i);
        span.end = static_cast<int>(i) + 1;
        found = true;
    }
    return span;
}

void stretchLinearPart(const uint8_t* source, int sourcePitch, const StretchAxis& across,
                       const StretchAxis& down, uint8_t* target, int targetPitch,
                       const SDL_Rect& part, bool swapRedBlue) {
    const int x0 = std::max(0, part.x), y0 = std::max(0, part.y);
    const int x1 = std::min(static_cast<int>(across.first.size()), part.x + part.w);
    const int y1 = std::min(static_cast<int>(down.first.size()), part.y + part.h);
    const int red = swapRedBlue ? 2 : 0, blue = swapRedBlue ? 0 : 2;
    const int order[4] = {red, 1, blue, 3};
    for (int y = y0; y < y1; ++y) {
        const auto ny = static_cast<size_t>(y);
        const uint8_t* top = source + static_cast<ptrdiff_t>(down.first[ny]) * sourcePitch;
        const uint8_t* bottom = source + static_cast<ptrdiff_t>(down.second[ny]) * sourcePitch;
        const int lower = down.weight[ny], upper = kWeightOne - lower;
        uint8_t* row = target + static_cast<ptrdiff_t>(y) * targetPitch;
        for (int x = x0; x < x1; ++x) {
            const auto nx = static_cast<size_t>(x);
            const int left = across.first[nx] * 4, right = across.second[nx] * 4;
            const int next = across.weight[nx], here = kWeightOne - next;
            uint8_t* pixel = row + x * 4;
            for (int c = 0; c < 4; ++c) {
                const int l = upper * top[left + c] + lower * bottom[left + c];
                const int r = upper * top[right + c] + lower * bottom[right + c];
                pixel[order[c]] = static_cast<uint8_t>((here * l + next * r) >> (2 * kWeightBits));
            }
        }
    }
}

}  // namespace engine
