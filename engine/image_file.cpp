// Image files: libpng's simplified reader and writer, its row-by-row reader for rectangles of
// plain 8-bit files, and libwebp's one-call decoder. These are all the formats the game ships,
// and loading no wider image library keeps start-up short.
#include "engine/image_file.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/file_write.h"

namespace engine {
namespace {

// Moves pictures between files and 4-byte-a-pixel buffers, and keeps no state from one call to the
// next. Whole PNGs go through `png_image`, which reports errors by return value; row reading goes
// through `PngRowReader`, where errors arrive as long jumps. `decodeImageFile` lets the PNG header
// check choose between PNG and WebP. `decodeImageRects` tries the row reader first and falls back
// to decoding the whole file and cropping. Most callers pass the size they expect, and the file's
// own size is compared with it before any pixel is stored.
constexpr uint32_t kLargestSide = 16384;
// Image files are small; anything larger than this is not one of ours.
constexpr std::streamsize kLargestFile = 64 << 20;
// The gamma an sRGB file states, 1 / 2.2 in libpng's fixed point (units of 1 / 100000).
constexpr png_fixed_point kSrgbFileGamma = 45455;

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The stream was opened at its end, so the position is the file's size. A failed `tellg` gives
    // -1, which the next check refuses together with empty files.
    const std::streamsize size = in.tellg();
    if (size <= 0 || size > kLargestFile) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool decodeWebp(const std::vector<uint8_t>& bytes, Texture::Pixels& out) {
    int width = 0, height = 0;
    // This parses only the header, so the size can be checked before any pixel memory is
    // allocated.
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return false;
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kLargestSide ||
        static_cast<uint32_t>(height) > kLargestSide) {
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.data(), rgba.size(), width * 4)) {
        return false;
    }
    out = {width, height, std::move(rgba)};
    return true;
}

// libpng reports through its result; nothing is printed.
void noWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler never returns. The jump lands in the latest `setjmp` made
// on this `png`, so each function that reads rows or headers sets its own; a jump into a function
// that has already returned would be undefined.
[[noreturn]] void stopReading(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng's reader over an open file, released with it.
struct PngRowReader {
    // libpng does not close a file handed to `png_init_io`, so the destructor does.
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngRowReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

// True when the file's gamma leaves its 8-bit samples as they are: none stated, or sRGB's.
bool keepsSamples(png_structp png, png_infop info) {
    // An sRGB chunk settles the matter, so a gAMA chunk beside it is not looked at.
    if (png_get_valid(png, info, PNG_INFO_sRGB)) return true;
    png_fixed_point gamma = 0;
    if (!png_get_gAMA_fixed(png, info, &gamma)) return true;
    // One percent is 454 units, so stated gammas from 45001 to 45909 count as sRGB's.
    return std::abs(gamma - kSrgbFileGamma) <= kSrgbFileGamma / 100;
}

// Reads the header and sets the transforms to straight 8-bit RGBA. False (nothing read past the
// header) for a file libpng's simplified reader would change more than that: interlaced, 16-bit
// samples, or another gamma than sRGB's; such a file is decoded whole instead.
bool startPlainRows(PngRowReader& r, int width, int height) {
    // `setjmp` returns 0 when first called; a libpng error further down returns here a second time
    // with 1, so a damaged header also ends in false.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    // The caller sizes its row buffer from `width`, so a file of another size must be refused
    // before any row is read.
    if (static_cast<int>(png_get_image_width(r.png, r.info)) != width ||
        static_cast<int>(png_get_image_height(r.png, r.info)) != height ||
        png_get_bit_depth(r.png, r.info) > 8 ||
        png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE ||
        !keepsSamples(r.png, r.info)) {
        return false;
    }
    // Turns palette entries into RGB, widens grey samples under 8 bits and makes an alpha channel
    // out of a tRNS chunk.
    png_set_expand(r.png);
    png_set_gray_to_rgb(r.png);
    const png_byte type = png_get_color_type(r.png, r.info);
    // Opaque alpha is added only when the file has neither an alpha channel nor a tRNS chunk,
    // since the expansion above already makes alpha from the latter.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r.png, r.info, PNG_INFO_tRNS)) {
        png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    }
    // Until this call the row size reported by libpng is still that of the untransformed file.
    png_read_update_info(r.png, r.info);
    // Last guard for the row buffer: a 100 pixel wide image must give exactly 400 bytes a row.
    return png_get_rowbytes(r.png, r.info) == static_cast<size_t>(width) * 4;
}

// Reads rows down to `lastRow`, copying each rectangle's part of each row into its picture.
bool readRowsInto(PngRowReader& r, std::vector<uint8_t>& row, int lastRow,
                  std::span<const Texture::TexelRect> rects, std::vector<Texture::Pixels>& out) {
    // Set anew because the jump point in `startPlainRows` died when that function returned. The
    // buffers belong to the caller, so a jump back here skips no destructor.
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int y = 0; y <= lastRow; ++y) {
        // Rows come only in sequence, so those above or between the rectangles are decoded too and
        // then overwritten in `row`.
        png_read_row(r.png, row.data(), nullptr);
        for (size_t i = 0; i < rects.size(); ++i) {
            const Texture::TexelRect& rect = rects[i];
            // Each rectangle is tested on its own, so they may overlap and come in any order.
            if (y < rect.y || y >= rect.y + rect.height) continue;
            const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
            // For a rectangle at x 3, y 10 and 20 wide, image row 12 is copied from byte 12 of
            // `row` to byte 160 of the picture.
            std::memcpy(out[i].rgba.data() + (y - rect.y) * rowBytes,
                        row.data() + static_cast<size_t>(rect.x) * 4, rowBytes);
        }
    }
    return true;
}

// NotPlain means that decoding the whole file may still work; Failed is final.
enum class RowRead { Done, NotPlain, Failed };

RowRead decodePngRows(const std::string& path, int width, int height,
                      std::span<const Texture::TexelRect> rects,
                      std::vector<Texture::Pixels>& out) {
    PngRowReader r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return RowRead::Failed;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopReading, noWarning);
    if (!r.png) return RowRead::Failed;
    r.info = png_create_info_struct(r.png);
    // A damaged header or another size also ends up as NotPlain; the whole-file decoder then
    // reports the actual error.
    if (!r.info || !startPlainRows(r, width, height)) return RowRead::NotPlain;
    int lastRow = 0;
    out.clear();
    for (const Texture::TexelRect& rect : rects) {
        // The last row is inclusive: y 10 with height 5 gives 14. Damage further down the file
        // goes unnoticed, because nothing below is read.
        lastRow = std::max(lastRow, rect.y + rect.height - 1);
        // One picture per rectangle in the same order, since `readRowsInto` pairs them by index.
        out.push_back({rect.width, rect.height,
                       std::vector<uint8_t>(static_cast<size_t>(rect.width) * rect.height * 4)});
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    return readRowsInto(r, row, lastRow, rects, out) ? RowRead::Done : RowRead::Failed;
}

// Reads every row, handing each to `each`.
bool readEveryRow(PngRowReader& r, std::vector<uint8_t>& row, int height,
                  const std::function<void(int, const uint8_t*)>& each) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int y = 0; y < height; ++y) {
        png_read_row(r.png, row.data(), nullptr);
        // The same buffer is reused for each row, so the callback must copy what it wants to keep.
        each(y, row.data());
    }
    return true;
}

}  // namespace

// Reads just the first 24 bytes: sixteen that must match, then width and height. Callers also use
// its failure as the sign that a file is not a PNG.
Result<PixelSize> readPngSize(const std::string& path) {
    static constexpr std::array<uint8_t, 16> kStart{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::array<uint8_t, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        !std::equal(kStart.begin(), kStart.end(), head.begin())) {
        return fail("'" + path + "' does not start like a PNG file");
    }
    // PNG stores numbers with the highest byte first: 0, 0, 4, 0 is 1024. Widening each byte
    // before the shift keeps the top one out of a sign bit.
    const auto be32 = [&](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 |
               uint32_t{head[at + 2]} << 8 | uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) {
        return fail("'" + path + "' claims a size of " + std::to_string(w) + " x " +
                    std::to_string(h));
    }
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

Status decodePngInto(const std::string& path, int width, int height, uint8_t* pixels, int pitch,
                     Texture::ByteOrder order) {
    // libpng needs the structure zeroed and its version set before it will start reading.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return fail("cannot decode image '" + path + "': " + image.message);
    }
    image.format = order == Texture::ByteOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    // `png_image_finish_read` is not told how large the buffer is, so a file that changed since
    // its size was read has to be stopped here.
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
        // Leaving between begin and finish must release libpng's state by hand;
        // `png_image_finish_read` does so itself, even when it fails.
        png_image_free(&image);
        return fail("image '" + path + "' is no longer " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    // The stride is counted in samples, which equals bytes for these 8-bit formats.
    if (png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) == 0) {
        return fail("cannot decode image '" + path + "': " + image.message);
    }
    return {};
}

Result<Texture::Pixels> decodePngFile(const std::string& path, int width, int height,
                                      Texture::ByteOrder order) {
    // The buffer is called `rgba` but holds BGRA when `order` asks for it.
    Texture::Pixels decoded{width, height, {}};
    decoded.rgba.resize(static_cast<size_t>(width) * height * 4);
    if (Status done = decodePngInto(path, width, height, decoded.rgba.data(), width * 4, order);
        !done) {
        return fail(done.error());
    }
    return decoded;
}

Result<Texture::Pixels> decodeImageFile(const std::string& path) {
    if (const Result<PixelSize> size = readPngSize(path)) {
        // The file is opened again here, and `decodePngInto` compares the size once more.
        return decodePngFile(path, size->width, size->height, Texture::ByteOrder::Rgba);
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return fail("cannot read image '" + path + "'");
    Texture::Pixels pixels;
    if (!decodeWebp(bytes, pixels)) return fail("'" + path + "' is neither a PNG nor a WebP image");
    return pixels;
}

Status readPngRows(const std::string& path, int width, int height,
                   const std::function<void(int, const uint8_t*)>& each) {
    PngRowReader r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return fail("cannot open image '" + path + "'");
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopReading, noWarning);
    if (!r.png) return fail("cannot decode image '" + path + "'");
    r.info = png_create_info_struct(r.png);
    if (!r.info || !startPlainRows(r, width, height)) {
        return fail("image '" + path + "' is no plain 8-bit PNG of " + std::to_string(width) +
                    " x " + std::to_string(height));
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    // On failure `each` may already have received the upper rows, so the caller must discard what
    // it built from them.
    if (!readEveryRow(r, row, height, each)) return fail("cannot decode image '" + path + "'");
    return {};
}

bool liesInside(const Texture::TexelRect& r, int width, int height) {
    // Subtracting on the right avoids an overflow of `r.x + r.width`: in a 100 wide image a
    // rectangle 30 wide may start at 70 at most.
    return r.width >= 1 && r.height >= 1 && r.x >= 0 && r.y >= 0 && r.x <= width - r.width &&
           r.y <= height - r.height;
}

Texture::Pixels cropPixels(const Texture::Pixels& pixels, const Texture::TexelRect& rect) {
    Texture::Pixels out{rect.width, rect.height,
                        std::vector<uint8_t>(static_cast<size_t>(rect.width) * rect.height * 4)};
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    for (int y = 0; y < rect.height; ++y) {
        // With a 100 wide source and a rectangle at x 3, y 2, its row 1 starts at byte (3 * 100 +
        // 3) * 4 = 1212.
        std::memcpy(
            out.rgba.data() + y * rowBytes,
            pixels.rgba.data() + (static_cast<size_t>(rect.y + y) * pixels.width + rect.x) * 4,
            rowBytes);
    }
    return out;
}

Result<std::vector<Texture::Pixels>> decodeImageRects(const std::string& path, int width,
                                                      int height,
                                                      std::span<const Texture::TexelRect> rects) {
    // Checked before the file is opened; both routes below rely on it, as their copies do no
    // bounds checks.
    for (const Texture::TexelRect& r : rects) {
        if (!liesInside(r, width, height)) {
            return fail("a rectangle leaves the " + std::to_string(width) + " x " +
                        std::to_string(height) + " image '" + path + "'");
        }
    }
    std::vector<Texture::Pixels> out;
    // Only the format matters here; the row reader compares the size itself.
    if (readPngSize(path)) {
        switch (decodePngRows(path, width, height, rects, out)) {
            case RowRead::Done:
                return out;
            case RowRead::Failed:
                return fail("cannot decode image '" + path + "'");
            case RowRead::NotPlain:
                break;
        }
    }
    Result<Texture::Pixels> whole = decodeImageFile(path);
    if (!whole) return fail(whole.error());
    // `decodeImageFile` takes whatever size the file has, so the rectangles are valid only once it
    // matches the one they were checked against.
    if (whole->width != width || whole->height != height) {
        return fail("image '" + path + "' is no longer " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    out.clear();
    for (const Texture::TexelRect& r : rects) out.push_back(cropPixels(*whole, r));
    return out;
}

Status writePng(const Texture::Pixels& pixels, const std::string& path) {
    // The encoder reads width * height * 4 bytes without knowing the buffer's length: a 2 x 3
    // picture must hold exactly 24.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        return fail("no picture to write to '" + path + "'");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width);
    image.height = static_cast<png_uint_32>(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // Encoded in memory, then written like every kept file: a link or FIFO planted at the path
    // or its temporary name is replaced, never followed.
    png_alloc_size_t size = 0;
    // A first pass that stores nothing and only reports the encoded size.
    if (png_image_write_get_memory_size(image, size, 0, pixels.rgba.data(), pixels.width * 4,
                                        nullptr) == 0) {
        return fail("cannot encode '" + path + "': " + image.message);
    }
    std::string bytes(size, '\0');
    // `size` goes in as the room available and comes back as the bytes written, to which the
    // string is then cut.
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.rgba.data(),
                                  pixels.width * 4, nullptr) == 0) {
        return fail("cannot encode '" + path + "': " + image.message);
    }
    bytes.resize(size);
    const Status written = writeFileAtomically(path, bytes, Sync::None);
    if (!written) return fail("cannot write '" + path + "': " + written.error());
    return {};
}

}  // namespace engine
