// Board rules on the largest board (60 x 78): one dig that opens all 4680 cells of a blank board,
// the random placement of 600 mines, and a chord whose opening floods the whole board.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"

namespace {

// The largest time-attack board with its mines laid by the benchmark instead of at the first dig.
class LargestBoard {
  public:
    LargestBoard() {
        GameManager::getInstance()->setNetwork(false);
        GameManager::getInstance()->setGameMode(GameManager::kTimeAttackMode);
        PlayerInfo::getInstance()->setCurrentLevel(13);
        board = std::make_unique<GameScene>();
        mines.assign(board->cells().size(), false);
    }
    // Every cell closed, with the mines of `mines`, and no effects waiting.
    void reset() {
        for (MineCell& cell : board->cells()) cell.state = CellState::Closed;
        board->rules().loadMineLayout(mines);
        board->effects().clear();
    }

    std::unique_ptr<GameScene> board;
    std::vector<bool> mines;  // column by column
};

void BM_DigOpensBlankLargestBoard(benchmark::State& state) {
    LargestBoard round;
    for (auto _ : state) {
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
        round.board->rules().openCell(30, 39);
        benchmark::DoNotOptimize(round.board->getCell(0, 0)->state);
    }
    state.SetItemsProcessed(state.iterations() * 4680);
}
BENCHMARK(BM_DigOpensBlankLargestBoard)->Unit(benchmark::kMicrosecond);

void BM_PlaceSixHundredMines(benchmark::State& state) {
    LargestBoard round;
    for (auto _ : state) {
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
        round.board->rules().createMine(30, 39);
        benchmark::DoNotOptimize(round.board->getMinesLeft());
    }
}
BENCHMARK(BM_PlaceSixHundredMines)->Unit(benchmark::kMicrosecond);

// A flagged mine in the corner beside an opened 1: the chord opens its neighbours and the blank
// among them floods the rest of the board.
void BM_ChordFloodsLargestBoard(benchmark::State& state) {
    LargestBoard round;
    round.mines.front() = true;  // (0, 0)
    for (auto _ : state) {
        state.PauseTiming();
        round.reset();
        round.board->getCell(0, 0)->state = CellState::Flagged;
        round.board->getCell(1, 1)->state = CellState::Opened;
        state.ResumeTiming();
        round.board->rules().autoOpenCell(round.board->getCell(1, 1));
        benchmark::DoNotOptimize(round.board->getCell(59, 77)->state);
    }
}
BENCHMARK(BM_ChordFloodsLargestBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
