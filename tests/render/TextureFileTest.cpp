// Textures from PNG and WebP files: measured when loaded and decoded when first drawn, they show
// the file's pixels whether drawn once or again after the memory copy went; a damaged file draws
// nothing and harms nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>
#include <webp/encode.h>

#include <filesystem>
#include <fstream>

#include "engine/headless.h"
#include "engine/image_file.h"
#include "engine/image_prefetch.h"
#include "engine/layer_color.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

using namespace engine;

namespace {

// Writes small two-coloured images to a temporary directory, loads them as textures and compares
// what comes back with the colours put in. The drawing tests go from writeHalves through
// Texture::createFromFile to show, which draws one frame, and then read single pixels from the
// driver. The others look at the bytes directly, through pixelsForUpload, decodeFileInto or
// ImagePrefetch. Each test gets a fresh driver, but the prefetcher and the texture cache are
// singletons shared by the whole process.
const Color4B kBackground{0, 0, 0, 255};
// Red and blue differ strongly both within each colour and between the two, so swapped halves and
// swapped channels both show up in the comparisons.
const Color4B kLeft{250, 40, 10, 255};
const Color4B kRight{10, 60, 240, 255};

class TextureFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("texture_file_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        driver = HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override {
        // The driver goes before the directory, so the scene it runs does not outlast the files
        // behind its textures.
        driver.reset();
        std::filesystem::remove_all(dir);
    }

    // A 6 x 3 image: its left half kLeft, its right half kRight.
    static Texture::Pixels makeHalves() {
        // The bytes start empty and grow by four per pixel, row after row without padding, to 6 *
        // 3 * 4 = 72.
        Texture::Pixels pixels{6, 3, {}};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                const Color4B c = x < 3 ? kLeft : kRight;
                pixels.rgba.insert(pixels.rgba.end(), {c.r, c.g, c.b, c.a});
            }
        }
        return pixels;
    }

    std::string writeHalves() {
        const std::string path = (dir / "halves.png").string();
        EXPECT_TRUE(engine::writePng(makeHalves(), path));
        return path;
    }

    // Shows the texture scaled x10 with its centre at (100, 100).
    void show(std::shared_ptr<Texture> texture) {
        auto scene = std::make_unique<Scene>();
        scene->addChild(LayerColor::create(kBackground, 480, 800));
        auto sprite = Sprite::createWithTexture(std::move(texture));
        // A failed assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        // The 6 x 3 image now covers x from 70 to 130 and y from 85 to 115. The tests therefore
        // read (80, 100) for the left half, (120, 100) for the right half and (100, 140) for the
        // background.
        sprite->setScale(10);
        scene->addChild(std::move(sprite));
        driver->runScene(std::move(scene));
        driver->drawFrame();
    }

    std::filesystem::path dir;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(TextureFileTest, KnowsItsSizeBeforeDecodingAndShowsTheFile) {
    std::shared_ptr<Texture> texture = Texture::createFromFile(writeHalves());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_TRUE(texture->isOnlyInFile());
    show(texture);
    EXPECT_EQ(driver->readPixel(80, 100), kLeft);
    EXPECT_EQ(driver->readPixel(120, 100), kRight);
    EXPECT_EQ(driver->readPixel(100, 140), kBackground);
}

TEST_F(TextureFileTest, ReadsTheFileAgainForACopyMadeFromMemory) {
    std::shared_ptr<Texture> texture = Texture::createFromFile(writeHalves());
    ASSERT_NE(texture, nullptr);
    // Asking for the pixels brings them into memory; releasing them below is possible because the
    // file can supply them again.
    const Texture::Pixels* pixels = texture->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->rgba.size(), 6u * 3 * 4);
    EXPECT_EQ(pixels->rgba[0], kLeft.r);
    // Byte 5 * 4 + 2 = 22 is the blue of the last pixel in the first row.
    EXPECT_EQ(pixels->rgba[5 * 4 + 2], kRight.b);
    texture->releasePixelsIfReloadable();
    EXPECT_TRUE(texture->isOnlyInFile());
}

TEST_F(TextureFileTest, DecodesWebpFilesWhenLoaded) {
    const Texture::Pixels halves = makeHalves();
    uint8_t* encoded = nullptr;
    // Lossless encoding lets the checks below demand exact colours. The encoder allocates the
    // output, which must be released with WebPFree, and returns 0 on failure.
    const size_t size = WebPEncodeLosslessRGBA(halves.rgba.data(), 6, 3, 6 * 4, &encoded);
    ASSERT_GT(size, 0u);
    const std::string path = (dir / "halves.webp").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the texture reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded), static_cast<std::streamsize>(size));
    WebPFree(encoded);
    std::shared_ptr<Texture> texture = Texture::createFromFile(path);
    ASSERT_NE(texture, nullptr);
    // Unlike a PNG, a WebP file already has its pixels in memory after loading.
    EXPECT_FALSE(texture->isOnlyInFile());
    const Texture::Pixels* pixels = texture->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 6);
    EXPECT_EQ(pixels->height, 3);
    ASSERT_EQ(pixels->rgba.size(), 6u * 3 * 4);
    EXPECT_EQ(pixels->rgba[0], kLeft.r);
    // Row 2, column 5 is the last pixel: its blue is byte 70 of 72.
    EXPECT_EQ(pixels->rgba[(2 * 6 + 5) * 4 + 2], kRight.b);
    show(texture);
    EXPECT_EQ(driver->readPixel(80, 100), kLeft);
    EXPECT_EQ(driver->readPixel(120, 100), kRight);
}

TEST_F(TextureFileTest, DecodesStraightIntoABufferWithWiderRows) {
    std::shared_ptr<Texture> texture = Texture::createFromFile(writeHalves());
    ASSERT_NE(texture, nullptr);
    // Each 40-byte row has 24 bytes of pixels and 16 spare ones. The filler 7 shows whether the
    // spare bytes were written; the second row's first spare byte is 40 + 24 = 64.
    std::vector<uint8_t> rows(3 * 40, 7);
    ASSERT_TRUE(texture->decodeFileInto(rows.data(), 40));
    EXPECT_EQ(rows[40 + 0], kLeft.r);
    EXPECT_EQ(rows[40 + 5 * 4 + 2], kRight.b);
    EXPECT_EQ(rows[40 + 6 * 4], 7) << "bytes past a row stay untouched";
    // A row needs 6 * 4 = 24 bytes, so a stride of 20 must be refused.
    EXPECT_FALSE(texture->decodeFileInto(rows.data(), 20)) << "rows too short";
}

TEST_F(TextureFileTest, DecodesInEitherByteOrder) {
    std::shared_ptr<Texture> texture = Texture::createFromFile(writeHalves());
    ASSERT_NE(texture, nullptr);
    std::vector<uint8_t> pixels(6 * 3 * 4);
    ASSERT_TRUE(texture->decodeFileInto(pixels.data(), 24, Texture::ByteOrder::Bgra));
    // kLeft is stored as 10, 40, 250, 255 in this order: red and blue change places, green and
    // alpha stay.
    EXPECT_EQ(pixels[0], kLeft.b);
    EXPECT_EQ(pixels[1], kLeft.g);
    EXPECT_EQ(pixels[2], kLeft.r);
    EXPECT_EQ(pixels[3], kLeft.a);
    EXPECT_EQ(pixels[5 * 4], kRight.b);
    EXPECT_EQ(pixels[5 * 4 + 2], kRight.r);
}

TEST_F(TextureFileTest, ADamagedFileDrawsNothing) {
    const std::string good = writeHalves();
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string damaged = (dir / "damaged.png").string();
    // A PNG's signature takes 8 bytes and its header chunk 25, so 40 bytes keep the size but stop
    // before any image data. Loading succeeds, and the failure comes only with decoding.
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, 40);
    std::shared_ptr<Texture> texture = Texture::createFromFile(damaged);
    ASSERT_NE(texture, nullptr) << "the header alone is read when loading";
    show(texture);
    EXPECT_EQ(driver->readPixel(80, 100), kBackground);
    EXPECT_FALSE(texture->pixelsForUpload());
}

TEST_F(TextureFileTest, RefusesFilesThatAreNoImageWeRead) {
    const std::string note = (dir / "note.png").string();
    std::ofstream(note) << "not an image at all";
    // A bitmap file: SDL can read it, the engine does not.
    const Texture::Pixels halves = makeHalves();
    // The surface borrows the pixels of halves without copying them, so halves must live until the
    // surface is freed. The const_cast is needed because SDL takes a non-const pointer; saving
    // only reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(halves.rgba.data()), 6,
                                                        3, 32, 6 * 4, SDL_PIXELFORMAT_RGBA32);
    const std::string bitmap = (dir / "halves.bmp").string();
    EXPECT_EQ(SDL_SaveBMP(s, bitmap.c_str()), 0);
    SDL_FreeSurface(s);
    // Three kinds of refusal: text under a .png name, a real image in another format, and no file.
    // The error must name the path in each case.
    for (const std::string& path : {note, bitmap, (dir / "missing.webp").string()}) {
        const Result<std::shared_ptr<Texture>> texture = Texture::createFromFile(path);
        EXPECT_FALSE(texture) << path;
        EXPECT_NE(texture.error().find(path), std::string::npos) << texture.error();
    }
}

TEST_F(TextureFileTest, APrefetchedFileGivesTheDecodedPixelsOnce) {
    const std::string path = writeHalves();
    for (const auto order : {Texture::ByteOrder::Rgba, Texture::ByteOrder::Bgra}) {
        std::shared_ptr<Texture> texture = Texture::createFromFile(path);
        ASSERT_NE(texture, nullptr);
        std::vector<uint8_t> decoded(6 * 3 * 4);
        // This reference is decoded before the prefetch starts, so it comes from the file and not
        // from the prefetched copy it is compared with.
        ASSERT_TRUE(texture->decodeFileInto(decoded.data(), 24, order));
        ImagePrefetch* prefetch = ImagePrefetch::getInstance();
        prefetch->start({path});
        const auto prefetched = prefetch->take(path, order);
        ASSERT_TRUE(prefetched.has_value());
        EXPECT_EQ(prefetched->width, 6);
        EXPECT_EQ(prefetched->height, 3);
        EXPECT_EQ(prefetched->rgba, decoded);
        EXPECT_FALSE(prefetch->take(path, order).has_value()) << "taken once";
    }
}

TEST_F(TextureFileTest, APrefetchOfAnotherSizeIsRefused) {
    const std::string path = writeHalves();
    std::shared_ptr<Texture> texture = Texture::createFromFile(path);
    ASSERT_NE(texture, nullptr);
    // The file changes after the texture measured it, and the prefetch decodes the new one.
    const Texture::Pixels narrow{5, 3, std::vector<uint8_t>(5 * 3 * 4, 0)};
    // The texture still holds the 6 x 3 it measured. Rows of 5 pixels need 20 bytes and would fit
    // the 40-byte stride, so the refusal below is about the size of the image, not the room in the
    // buffer.
    ASSERT_TRUE(engine::writePng(narrow, path));
    ImagePrefetch::getInstance()->start({path});
    std::vector<uint8_t> rows(3 * 40, 7);
    EXPECT_FALSE(texture->decodeFileInto(rows.data(), 40)) << "another size is refused";
    EXPECT_EQ(rows, std::vector<uint8_t>(3 * 40, 7)) << "and nothing is written";
}

TEST_F(TextureFileTest, ATexturePrefetchedByTheCacheShowsTheFile) {
    const std::string path = writeHalves();
    // The missing file in the list must not keep the good one from being served.
    TextureCache::getInstance()->prefetch({path, (dir / "missing.png").string()});
    std::shared_ptr<Texture> texture = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(texture, nullptr);
    show(texture);
    EXPECT_EQ(driver->readPixel(80, 100), kLeft);
    EXPECT_EQ(driver->readPixel(120, 100), kRight);
    // Both singletons outlive the fixture, and writeHalves uses the same path in every test of
    // this process, so an entry left here could answer for a later test's file.
    TextureCache::getInstance()->removeAllTextures();
    ImagePrefetch::getInstance()->clear();
}

}  // namespace
