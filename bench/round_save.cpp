// The round kept after a move on the largest board (60 x 78): the whole step a move adds
// (RoundResume after the move's effects: the round gathered, encoded with its checksum and
// written through a temporary file renamed over round.dat, unsynced as after every move), and
// the encoding alone. The CPU time per iteration is the cost of one move's save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/support/headless_game.h"
#include "game/board/GameScene.h"
#include "game/board/RoundEffects.h"
#include "game/board/RoundResume.h"
#include "game/host/GameManager.h"
#include "game/storage/RoundFile.h"

namespace {

constexpr int kLargestBoard = HeadlessGame::kLargestBoard;

// The master time-attack round under way (a first dig laid the mines), in a profile of its own.
struct Round {
    Round() : board(game.startLargestRound()) {
        if (board) board->tapCell(30, 39);
    }
    HeadlessGame game;
    GameScene* board;
};

void BM_SaveAfterMove(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
        return;
    }
    // What a dig hands on: its sound and the counter.
    const std::vector<RoundEffect> move = {{RoundEffect::Kind::Sound},
                                           {RoundEffect::Kind::MyMineCount}};
    for (auto _ : state) RoundResume::afterMove(*round.board, move);
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(round.game.folder() + "/" + std::string(RoundFile::kFileName)));
}
BENCHMARK(BM_SaveAfterMove)->Unit(benchmark::kMicrosecond);

void BM_EncodeRound(benchmark::State& state) {
    Round round;
    if (!round.board) {
        state.SkipWithError(HeadlessGame::kNotReady);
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
