// TurnedFrames: each frame is sampled from the picture's texels once, in premultiplied alpha so
// that transparent texels lend no colour to their neighbours, and written to its cell of the
// sheet, a grid of cells one transparent texel apart, so no frame's edge picks up another's.
#include "game/hud/TurnedFrames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Both create, which places the cells, and frame, which finds them again, step by the picture's
// size plus this gap, so the two must use the same value.
constexpr int kGap = 1;

// The picture drawn over an opaque colour, as blending it there would.
void flatten(engine::Texture::Pixels& picture, engine::Color3B under) {
    const uint8_t colour[3] = {under.r, under.g, under.b};
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const int alpha = picture.rgba[i + 3];
        for (int k = 0; k < 3; ++k) {
            // Adding 127 before dividing by 255 rounds to the nearest value. A channel of 200 at
            // alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
            picture.rgba[i + k] = static_cast<uint8_t>(
                (picture.rgba[i + k] * alpha + colour[k] * (255 - alpha) + 127) / 255);
        }
        picture.rgba[i + 3] = 255;
    }
}

}  // namespace

engine::Texture::Pixels TurnedFrames::turned(const engine::Texture::Pixels& picture,
                                             float degrees) {
    const int w = picture.width, h = picture.height;
    engine::Texture::Pixels out{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    // Pixel data that does not match the stated size is never read; the result is then a fully
    // transparent picture.
    if (w < 1 || h < 1 || picture.rgba.size() != out.rgba.size()) return out;
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows run down, so this clockwise turn on screen is the usual one of the plane; the
            // texel shown here came from the point turned back, in texel-centre coordinates.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // At 90 degrees c is 0 and s is 1. In a 3 x 3 picture the right middle texel (2, 1)
            // has dx = 1 and dy = 0, so it reads from (1, 0), the top middle: a clockwise turn.
            const double sx = dx * c + dy * s + cx - 0.5;
            const double sy = -dx * s + dy * c + cy - 0.5;
            // The floor matters left of and above the picture: -0.3 must become -1 with a fraction
            // of 0.7, where a plain cast would give 0 and a negative weight.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            std::array<double, 4> sum{};  // premultiplied red, green, blue and alpha
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const int tx = x0 + i, ty = y0 + j;
                    // Neighbours outside the picture add nothing, as if transparent, so the
                    // weights sum to less than one there and the border fades out.
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    const double weight = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
                    const uint8_t* texel = &picture.rgba[(static_cast<size_t>(ty) * w + tx) * 4];
                    const double alpha = weight * texel[3];
                    for (int k = 0; k < 3; ++k) sum[k] += alpha * texel[k];
                    sum[3] += alpha;
                }
            }
            // Nothing visible was sampled. The texel keeps its zeros, and the division by the
            // alpha sum below is never by zero.
            if (!(sum[3] > 0)) continue;
            uint8_t* to = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) {
                // Dividing by the summed alpha returns to straight colour. An opaque texel of red
                // 200 at weight 0.5 beside transparent ones sums to 25500 over 127.5, so red stays
                // 200 and only alpha drops, to 128.
                to[k] = static_cast<uint8_t>(std::clamp(std::lround(sum[k] / sum[3]), 0L, 255L));
            }
            to[3] = static_cast<uint8_t>(std::clamp(std::lround(sum[3]), 0L, 255L));
        }
    }
    return out;
}

engine::Result<TurnedFrames> TurnedFrames::create(const engine::Texture::Pixels& picture, int count,
                                                  float periodDegrees,
                                                  std::optional<engine::Color3B> background) {
    const int w = picture.width, h = picture.height;
    if (count < 1) return engine::fail("no frames asked for");
    if (w < 1 || h < 1 || picture.rgba.size() != static_cast<size_t>(w) * h * 4) {
        return engine::fail("an empty picture");
    }
    // The grid is kept close to square in cells: 5 frames take 3 columns, and (5 + 2) / 3 = 2
    // rows, with the last cell left unused.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    // The last column and row need no gap after them: 3 columns of width 10 make 3 x 11 - 1 = 32
    // texels.
    auto sheet =
        engine::Texture::createCanvas(columns * (w + kGap) - kGap, rows * (h + kGap) - kGap);
    if (!sheet) return engine::fail(sheet.error());
    if (background) {
        // The gaps too, so that every texel of the sheet is opaque.
        engine::Texture::Pixels all{sheet->getPixelsWide(), sheet->getPixelsHigh(), {}};
        all.rgba.resize(static_cast<size_t>(all.width) * all.height * 4);
        for (size_t i = 0; i < all.rgba.size(); i += 4) {
            all.rgba[i] = background->r;
            all.rgba[i + 1] = background->g;
            all.rgba[i + 2] = background->b;
            all.rgba[i + 3] = 255;
        }
        // This fill covers the whole sheet, so it has to come before the frames are written.
        if (auto written = sheet->writePixels({0, 0, std::move(all)}); !written) {
            return engine::fail(written.error());
        }
        sheet->setOpaque(true);
    }
    for (int i = 0; i < count; ++i) {
        // The last frame stops one step short of the period, since a full period looks like frame
        // 0 again. Five frames over 30 degrees stand at 0, 6, 12, 18 and 24.
        const float degrees = periodDegrees * static_cast<float>(i) / static_cast<float>(count);
        engine::Texture::Patch patch{(i % columns) * (w + kGap), (i / columns) * (h + kGap),
                                     turned(picture, degrees)};
        // Flattening comes after the turn, so the half-transparent edges and cut corners that
        // turning produces are blended onto the background too.
        if (background) flatten(patch.pixels, *background);
        if (auto written = sheet->writePixels(patch); !written) {
            return engine::fail(written.error());
        }
    }
    return TurnedFrames(std::move(sheet).value(), count, columns,
                        {static_cast<float>(w), static_cast<float>(h)});
}

TurnedFrames::TurnedFrames(std::shared_ptr<engine::Texture> sheet, int count, int columns,
                           engine::Size size)
    : sheet_(std::move(sheet)), count_(count), columns_(columns), size_(size) {}

engine::SpriteFrame TurnedFrames::frame(int turn) const {
    // In C++ the remainder of a negative number is negative, hence the second step: with 5 frames,
    // turn -1 gives -1, then 4. The count is at least 1, as create refuses less.
    const int i = ((turn % count_) + count_) % count_;
    const float stepX = size_.width + kGap, stepY = size_.height + kGap;
    return engine::SpriteFrame::fromRect(
        sheet_, {static_cast<float>(i % columns_) * stepX, static_cast<float>(i / columns_) * stepY,
                 size_.width, size_.height});
}

size_t TurnedFrames::getBytes() const {
    // Gaps and unused cells count too, at four bytes a texel.
    return static_cast<size_t>(sheet_->getPixelsWide()) * sheet_->getPixelsHigh() * 4;
}
