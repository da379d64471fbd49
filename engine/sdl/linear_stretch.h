// Linear stretch: 32-bit pixels scaled with bilinear filtering, each output pixel worked out
// from its own place in the source alone, so one rectangle of a scaled copy can be made again
// after a few source texels changed and come out exactly as in a stretch of the whole. The
// places and weights are those of SDL's own linear stretcher (16.16 fixed point, weights in
// 128ths, the two passes summed and cut to 8 bits once), so a part made here fits seamlessly
// into a copy SDL made whole.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// One axis of a stretch from `from` source texels to `to` output pixels: for each output pixel
// the two source texels it mixes and the weight of the second, in 128ths.
struct StretchAxis {
    std::vector<int> first;
    std::vector<int> second;
    std::vector<int> weight;

    StretchAxis(int from, int to);
    // The output pixels [begin, end) that read any of the source texels [t0, t1); empty
    // (begin == end) when none does.
    struct Span {
        int begin = 0;
        int end = 0;
    };
    Span reading(int t0, int t1) const;
};

// Writes the pixels of `part` (within the targetW x targetH output) of the stretch of the whole
// sourceW x sourceH `source` (4 bytes a pixel) into `target` (the whole output, 4 bytes a pixel,
// rows `targetPitch` bytes apart). With `swapRedBlue`, bytes 0 and 2 of every pixel trade places
// on the way (RGBA in, BGRA out).
void stretchLinearPart(const uint8_t* source, int sourcePitch, const StretchAxis& across,
                       const StretchAxis& down, uint8_t* target, int targetPitch,
                       const SDL_Rect& part, bool swapRedBlue);

}  // namespace engine
