// Fuzz target: arbitrary bytes as a stage's level file (the first two bytes choose the stage), read
// by the board as the game reads it, then dug into. Every number must count its mines.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/file_utils.h"
#include "fuzz/ScratchDir.h"
#include "game/board/GameScene.h"
#include "game/board/MineCell.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"

namespace {

const ScratchDir& scratch() {
    static const ScratchDir dir;
    return dir;
}

bool numbersCountTheirMines(const GameScene& board) {
    for (int c = 0; c < board.getColumns(); ++c) {
        for (int r = 0; r < board.getRows(); ++r) {
            const MineCell* cell = board.getCell(c, r);
            if (cell->isMine()) continue;
            int around = 0;
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const MineCell* next = board.getCell(c + dc, r + dr);
                    around += (dc != 0 || dr != 0) && next && next->isMine();
                }
            }
            if (cell->value != around) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath((scratch().path() / "data").string());
    // Level files come from the scratch directory; art and sounds from the packaged assets.
    files->addSearchPath(scratch().path().string(), true);
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<GameUILayer> hud = [] {
        auto layer = GameUILayer::create();
        GameScene::_UILayer = layer.get();
        return layer;
    }();
    if (size < 2) return 0;
    const int stage = 1 + (data[0] | data[1] << 8) % PlayerInfo::kMaxLevel;
    char name[32];
    std::snprintf(name, sizeof name, "leveldata/level%04d.dat", stage);
    scratch().write(name, std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

    PlayerInfo::getInstance()->setCurrentLevel(stage);
    GameScene board;
    if (!numbersCountTheirMines(board)) __builtin_trap();
    // Dig the first cell without a mine: opens it and floods any blank region around it.
    for (int c = 0; c < board.getColumns(); ++c) {
        for (int r = 0; r < board.getRows(); ++r) {
            if (board.getCell(c, r)->isMine()) continue;
            board.tapCell(c, r);
            return 0;
        }
    }
    return 0;
}
