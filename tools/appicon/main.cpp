// appicon: writes packaging/minegrid.png, the desktop icon: four cells of the board (a number, a
// flag, an opened cell and a found mine) drawn from the atlas at 256 x 256.
//
//   appicon [OUTPUT.png]
#include <cstdio>
#include <memory>
#include <string>

#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"

namespace {

// A float, so that the divisions below stay exact for sizes that are not a multiple of four.
constexpr float kSide = 256;
// Listed row by row, two cells to a row; the loop in main runs over exactly four entries.
constexpr const char* kCells[] = {"block_num1.png", "block_flag.png", "block001.png",
                                  "block_mine001.png"};

}  // namespace

int main(int argc, char** argv) {
    // Without an argument the output goes to the path that the build defines.
    const std::string out = argc > 1 ? argv[1] : MINEGRID_ICON_FILE;
    engine::installSdlPlatform();
    // Set before the atlas is loaded, since that is asked for by its bare file name.
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    auto driver = engine::HeadlessDriver::create({kSide, kSide});
    if (!driver) {
        std::fprintf(stderr, "appicon: %s\n", driver.error().c_str());
        return 1;
    }
    if (const engine::Status atlas =
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist");
        !atlas) {
        std::fprintf(stderr, "appicon: %s\n", atlas.error().c_str());
        return 1;
    }
    auto scene = std::make_unique<engine::Scene>();
    for (int i = 0; i < 4; ++i) {
        auto cell = engine::Sprite::createWithSpriteFrameName(kCells[i]);
        if (!cell) {
            std::fprintf(stderr, "appicon: no frame %s\n", kCells[i]);
            return 1;
        }
        const float half = kSide / 4;
        // Scales each frame to 128 units wide. Only the width is measured, so a frame that is not
        // square would not fit its quarter in height.
        cell->setScale(kSide / 2 / cell->getContentSize().width);
        // With half = 64 the centres lie at 64 and 192 on both axes. The integer division i / 2
        // gives the row: i = 1 lands at (192, 192) and i = 2 at (64, 64).
        cell->setPosition(half + (i % 2) * 2 * half, kSide - half - (i / 2) * 2 * half);
        scene->addChild(std::move(cell));
    }
    driver->runScene(std::move(scene));
    // The scene has to be running by now, or the picture would hold none of the cells.
    if (const engine::Status written = driver->screenshot(out); !written) {
        std::fprintf(stderr, "appicon: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}
