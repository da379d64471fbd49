// One frame of the biggest board: 60 x 78 = 4680 atlas cells in one batch at cell scale 0.1,
// the board zoomed (x8, and x1 for comparison) behind its clip window, and an image stretched
// over that zoomed board. Times the director's update plus the draw submission and software
// rasterising at 480 x 800; the draw-call count is the board's alone.
#include <benchmark/benchmark.h>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/frame_loop.h"
#include "engine/headless.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int kColumns = 60;
constexpr int kRows = 78;
constexpr float kCellScale = 0.1f;
constexpr float kCell = 73.f;

// The packaged closed-cell frame when the atlas is there, else a generated 73 x 73 cell.
SpriteFrame cellFrame() {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (FileUtils::getInstance()->isFileExist("main.plist") &&
        cache->addSpriteFramesWithFile("main.plist")) {
        if (const SpriteFrame* frame = cache->getSpriteFrameByName("block000.png")) return *frame;
    }
    Texture::Pixels pixels{73, 73, std::vector<uint8_t>(73 * 73 * 4, 200)};
    return SpriteFrame::whole(Texture::createFromPixels(std::move(pixels)));
}

// The board node, zoomed about its centre and clipped to its window.
std::unique_ptr<Node> zoomedBoard(float zoom) {
    const float h = kCell * kCellScale * kRows;
    auto board = std::make_unique<Node>();
    board->setContentSize({458, h + 20});
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(240, 369);
    board->setScale(zoom);
    const Rect window{21, 369 - h / 2, 438, h};
    board->setDrawSteps([window](Renderer& r) { r.setClipRect(window); },
                        [](Renderer& r) { r.setClipRect(std::nullopt); });
    return board;
}

std::unique_ptr<Scene> boardScene(float zoom) {
    const float c = kCellScale;
    const SpriteFrame frame = cellFrame();
    auto scene = std::make_unique<Scene>();
    auto board = zoomedBoard(zoom);
    auto batch = SpriteBatchNode::createWithTexture(frame.texture, 29);
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            auto cell = Sprite::createWithSpriteFrame(frame);
            cell->setScale(c);
            cell->setPosition(kCell * c * i + kCell * c / 2 + 10,
                              kCell * c * j + kCell * c / 2 + 10);
            batch->addChild(std::move(cell));
        }
    }
    board->addChild(std::move(batch));
    scene->addChild(std::move(board));
    return scene;
}

// A 120 x 200 image from memory (smooth sampling) covering the whole zoomed board.
std::unique_ptr<Scene> stretchedImageScene(float zoom) {
    std::vector<uint8_t> rgba(120 * 200 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 % 251);
    auto image = Sprite::createWithTexture(Texture::createFromPixels({120, 200, std::move(rgba)}));
    auto board = zoomedBoard(zoom);
    const Size area = board->getContentSize();
    image->setPosition(area.width / 2, area.height / 2);
    image->setScaleX(area.width / 120);
    image->setScaleY(area.height / 200);
    board->addChild(std::move(image));
    auto scene = std::make_unique<Scene>();
    scene->addChild(std::move(board));
    return scene;
}

void runFrames(benchmark::State& state, std::unique_ptr<Scene> scene) {
    std::unique_ptr<HeadlessDriver> driver = HeadlessDriver::create();
    if (!driver) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    driver->runScene(std::move(scene));
    Renderer& renderer = driver->getRenderer();
    for (auto _ : state) {
        Director::getInstance()->stepFrame(HeadlessDriver::kFrame);
        drawRunningScene(renderer);
        renderer.present();
    }
    state.counters["draw_calls"] = renderer.getDrawCalls();
}

void BM_BoardFrame(benchmark::State& state) {
    runFrames(state, boardScene(static_cast<float>(state.range(0))));
    state.counters["cells"] = kColumns * kRows;
}

void BM_StretchedImageFrame(benchmark::State& state) {
    runFrames(state, stretchedImageScene(static_cast<float>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_BoardFrame)->Arg(8)->Arg(1)->ArgName("zoom")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchedImageFrame)->Arg(8)->Arg(1)->ArgName("zoom")->Unit(benchmark::kMillisecond);
