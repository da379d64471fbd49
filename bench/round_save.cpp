// The round kept after a move on the largest board (60 x 78): the whole step a move adds
// (RoundResume after the move's effects: the round gathered, encoded with its checksum and
// written through a temporary file renamed over round.dat, unsynced as after every move), and
// the encoding alone. The CPU time per iteration is the cost of one move's save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/board/RoundEffects.h"
#include "game/board/RoundResume.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/RoundFile.h"

namespace {

constexpr int kLargestBoard = 13;

// The master time-attack round under way (a first dig laid the mines), in a profile of its own.
struct Round {
    Round() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "minegrid-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dir + "/");
        engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
        engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
        driver = engine::HeadlessDriver::create();
        if (!driver ||
            !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist"))
            return;
        GameManager::getInstance()->setNetwork(false);
        GameManager::getInstance()->setGameMode(GameManager::kTimeAttackMode);
        PlayerInfo::getInstance()->setCurrentLevel(kLargestBoard);
        driver->runScene(GameScene::scene());
        driver->stepSeconds(GameScene::kStartBannerTime + 0.1f);
        board = GameScene::_UILayer->getGameScene();
        board->tapCell(30, 39);
    }
    ~Round() {
        driver.reset();
        engine::Audio::getInstance()->setBackend(nullptr);
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::HeadlessDriver> driver;
    GameScene* board = nullptr;
};

void BM_SaveAfterMove(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError("no offscreen renderer or atlas");
        return;
    }
    // What a dig hands on: its sound and the counter.
    const std::vector<RoundEffect> move = {{RoundEffect::Kind::Sound},
                                           {RoundEffect::Kind::MyMineCount}};
    for (auto _ : state) RoundResume::afterMove(*round.board, move);
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(round.dir + "/" + std::string(RoundFile::kFileName)));
}
BENCHMARK(BM_SaveAfterMove)->Unit(benchmark::kMicrosecond);

void BM_EncodeRound(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError("no offscreen renderer or atlas");
        return;
    }
    RoundFile::Round kept;
    kept.mode = GameManager::kTimeAttackMode;
    kept.level = kLargestBoard;
    kept.columns = round.board->getColumns();
    kept.rows = round.board->rules().rows();
    kept.cells.assign(round.board->cells().begin(), round.board->cells().end());
    for (auto _ : state) benchmark::DoNotOptimize(RoundFile::encode(kept));
}
BENCHMARK(BM_EncodeRound)->Unit(benchmark::kMicrosecond);

}  // namespace
