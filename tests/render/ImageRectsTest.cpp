// Rectangles read out of an image file are the same rectangles cut from the whole decoded
// picture: for each kind of PNG (read row by row, or decoded whole where the simplified reader
// changes the samples), for WebP and for the game's atlas. A rectangle that leaves the image, a
// file of another size and a damaged file fail.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image_file.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int kWide = 37, kHigh = 23;

struct Kind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    double gamma;  // 0: no gAMA chunk
    bool transparentEntry;
};

// A kWide x kHigh PNG of this kind, written with libpng's own writer: samples that differ from
// texel to texel, and for a palette a table of 16 colours with some see-through entries.
void writeKind(const Kind& kind, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, kWide, kHigh, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind.gamma > 0) png_set_gAMA(png, info, kind.gamma);
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i) {
        palette.push_back({png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * i)});
    }
    const png_byte alphas[4] = {0, 80, 160, 255};
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 16);
        if (kind.transparentEntry) png_set_tRNS(png, info, alphas, 4, nullptr);
    } else if (kind.transparentEntry) {
        png_color_16 key{};
        key.red = key.green = key.blue = key.gray = 3;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(kHigh, std::vector<png_byte>(rowBytes));
    for (int y = 0; y < kHigh; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = png_byte(i * 29 + y * 7 + i / 5);
        if (kind.colorType != PNG_COLOR_TYPE_PALETTE) continue;
        // Palette indices, packed as many to a byte as the bit depth allows.
        std::fill(rows[y].begin(), rows[y].end(), 0);
        const int perByte = 8 / kind.bitDepth;
        for (int x = 0; x < kWide; ++x) {
            const int shift = 8 - kind.bitDepth * (x % perByte + 1);
            rows[y][x / perByte] |= png_byte(((x + y * 3) % 16) << shift);
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

class ImageRectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("image_rects_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The rectangles, read from the file and cut from its whole picture, are the same.
    static void expectSameAsCut(const std::string& path, int width, int height,
                                const std::vector<Texture::TexelRect>& rects,
                                const std::string& what) {
        const Result<Texture::Pixels> whole = decodeImageFile(path);
        ASSERT_TRUE(whole) << what << ": " << whole.error();
        const Result<std::vector<Texture::Pixels>> read =
            decodeImageRects(path, width, height, rects);
        ASSERT_TRUE(read) << what << ": " << read.error();
        ASSERT_EQ(read->size(), rects.size()) << what;
        for (size_t i = 0; i < rects.size(); ++i) {
            const Texture::Pixels cut = cropPixels(*whole, rects[i]);
            EXPECT_EQ((*read)[i].width, rects[i].width) << what;
            EXPECT_EQ((*read)[i].height, rects[i].height) << what;
            EXPECT_TRUE((*read)[i].rgba == cut.rgba) << what << ", rectangle " << i;
        }
    }

    std::filesystem::path dir;
};

// Corners, a band across the image, overlapping rectangles, one texel in the last row, all of it.
const std::vector<Texture::TexelRect> kRects = {
    {0, 0, 5, 4},   {kWide - 6, 0, 6, 3},         {0, 10, kWide, 2},   {3, 9, 12, 8},
    {10, 12, 4, 4}, {kWide - 1, kHigh - 1, 1, 1}, {0, 0, kWide, kHigh}};

TEST_F(ImageRectsTest, EveryKindOfPngGivesTheSameRectanglesAsTheWholePicture) {
    const Kind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, 0, false},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, 0, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, 0, false},
        {"grey in 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, 0, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, 0, false},
        {"palette in 4 bits, see-through entries", PNG_COLOR_TYPE_PALETTE, 4, false, 0, true},
        {"rgba, sRGB gamma stated", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1 / 2.2, false},
        // Decoded whole: the simplified reader changes these samples.
        {"rgba, linear gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1.0, false},
        {"rgba in 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0, false},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 0, false},
    };
    for (const Kind& kind : kinds) {
        const std::string path = (dir / "kind.png").string();
        writeKind(kind, path);
        expectSameAsCut(path, kWide, kHigh, kRects, kind.name);
    }
}

TEST_F(ImageRectsTest, AWebpFileGivesTheSameRectanglesAsTheWholePicture) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < kWide * kHigh * 4; ++i) rgba.push_back(uint8_t(i * 13 + i / 7));
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), kWide, kHigh, kWide * 4, &encoded);
    ASSERT_GT(size, 0u);
    const std::string path = (dir / "picture.webp").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded), static_cast<std::streamsize>(size));
    WebPFree(encoded);
    expectSameAsCut(path, kWide, kHigh, kRects, "webp");
}

TEST_F(ImageRectsTest, TheAtlasGivesTheSameRectanglesAsTheWholePicture) {
    const std::string path = std::string(MINEGRID_ASSET_DIR) + "/main.png";
    const Result<PixelSize> size = readPngSize(path);
    ASSERT_TRUE(size) << size.error();
    const int w = size->width, h = size->height;
    // The whole of it, and cell-sized squares along its edges and in its middle.
    expectSameAsCut(path, w, h,
                    {{0, 0, w, h},
                     {0, 0, 73, 73},
                     {w - 73, h - 73, 73, 73},
                     {w / 2, h / 2, 73, 73},
                     {1913, 887, 73, 73},
                     {705, 1135, 73, 73}},
                    "main.png");
}

TEST_F(ImageRectsTest, RefusesRectanglesOutsideAnotherSizeAndDamagedFiles) {
    const std::string path = (dir / "rgba.png").string();
    writeKind({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false}, path);
    const std::vector<Texture::TexelRect> outside[] = {{{kWide - 2, 0, 3, 1}},
                                                       {{0, kHigh, 1, 1}},
                                                       {{-1, 0, 2, 2}},
                                                       {{0, 0, 0, 5}},
                                                       {{0, 0, 2, 2}, {0, 0, kWide + 1, 1}}};
    for (const auto& rects : outside) {
        EXPECT_FALSE(decodeImageRects(path, kWide, kHigh, rects));
    }
    const std::vector<Texture::TexelRect> one = {{0, 0, 2, 2}};
    EXPECT_FALSE(decodeImageRects(path, kWide + 1, kHigh, one)) << "another size";
    EXPECT_FALSE(decodeImageRects((dir / "missing.png").string(), kWide, kHigh, one));

    // Cut short in the middle of its pixel data: the rows past the cut cannot be read.
    const auto bytes = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, bytes / 2);
    const std::vector<Texture::TexelRect> lastRows = {{0, kHigh - 2, 4, 2}};
    EXPECT_FALSE(decodeImageRects(path, kWide, kHigh, lastRows));
}

TEST_F(ImageRectsTest, ATextureCutsFromItsMemoryCopyOrReadsItsFile) {
    const std::string path = (dir / "rgba.png").string();
    writeKind({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false}, path);
    std::shared_ptr<Texture> fromFile = Texture::createFromFile(path);
    ASSERT_NE(fromFile, nullptr);
    const Result<Texture::Pixels> whole = decodeImageFile(path);
    ASSERT_TRUE(whole);
    std::shared_ptr<Texture> inMemory = Texture::createFromPixels(*whole);
    ASSERT_NE(inMemory, nullptr);
    for (const auto& texture : {fromFile, inMemory}) {
        const auto read = texture->readRects(kRects);
        ASSERT_TRUE(read);
        for (size_t i = 0; i < kRects.size(); ++i) {
            EXPECT_TRUE((*read)[i].rgba == cropPixels(*whole, kRects[i]).rgba);
        }
        EXPECT_FALSE(texture->readRects(std::vector<Texture::TexelRect>{{0, 0, kWide + 1, 1}}));
    }
    EXPECT_TRUE(fromFile->isOnlyInFile()) << "reading rectangles keeps no copy of the file";
}

}  // namespace
