// Board rules on the largest board (60 x 78): one dig that opens all 4680 cells of a blank board,
// the random placement of 600 mines, and a chord whose opening floods the whole board.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"

namespace {

// The largest time-attack board; mines are laid by hand instead of at the first dig.
class LargestBoard : public GameScene {
  public:
    LargestBoard() {
        minesPlaced_ = true;
        mineCount_ = 0;
        minesLeft_ = 0;
    }
    void reset() {
        for (int c = 0; c < getColumns(); ++c)
            for (int r = 0; r < getRows(); ++r) {
                getCell(c, r)->state = CellState::Closed;
                getCell(c, r)->value = 0;
            }
    }
    void layMine(int column, int row) {
        getCell(column, row)->value = MineCell::kMine;
        for (int c = 0; c < getColumns(); ++c)
            for (int r = 0; r < getRows(); ++r) initializeMineCell(c, r);
    }
};

struct Round {
    Round() {
        GameManager::getInstance()->setNetwork(false);
        GameManager::getInstance()->setGameMode(GameManager::kTimeAttackMode);
        PlayerInfo::getInstance()->setCurrentLevel(13);
        hud = GameUILayer::create();
        GameScene::_UILayer = hud.get();
        board = std::make_unique<LargestBoard>();
    }
    std::unique_ptr<GameUILayer> hud;
    std::unique_ptr<LargestBoard> board;
};

void BM_DigOpensBlankLargestBoard(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        state.PauseTiming();
        round.board->reset();
        state.ResumeTiming();
        round.board->openCell(30, 39);
        benchmark::DoNotOptimize(round.board->getCell(0, 0)->state);
    }
    state.SetItemsProcessed(state.iterations() * 4680);
}
BENCHMARK(BM_DigOpensBlankLargestBoard)->Unit(benchmark::kMicrosecond);

void BM_PlaceSixHundredMines(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        state.PauseTiming();
        round.board->reset();
        state.ResumeTiming();
        round.board->createMine(30, 39);
        benchmark::DoNotOptimize(round.board->getMinesLeft());
    }
}
BENCHMARK(BM_PlaceSixHundredMines)->Unit(benchmark::kMicrosecond);

// A flagged mine in the corner beside an opened 1: the chord opens its neighbours and the blank
// among them floods the rest of the board.
void BM_ChordFloodsLargestBoard(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        state.PauseTiming();
        round.board->reset();
        round.board->layMine(0, 0);
        round.board->getCell(0, 0)->state = CellState::Flagged;
        round.board->getCell(1, 1)->state = CellState::Opened;
        state.ResumeTiming();
        round.board->autoOpenCell(round.board->getCell(1, 1));
        benchmark::DoNotOptimize(round.board->getCell(59, 77)->state);
    }
}
BENCHMARK(BM_ChordFloodsLargestBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
