// RoundResume: what is kept of a round and when, and the offer at start.
#include "game/board/RoundResume.h"

#include <algorithm>
#include <optional>

#include "engine/director.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/RoundFile.h"

namespace {

struct Kept {
    // The board whose round is being kept, and the hints used on it so far.
    const GameScene* board = nullptr;
    int hintsUsed = 0;
    bool ending = false;  // the process ends: rounds on screen stay kept
    bool offered = false;
    std::optional<RoundFile::Round> waiting;   // read at start, not yet offered or answered
    std::optional<RoundFile::Round> accepted;  // for the next game scene
};

Kept& kept() {
    static Kept state;
    return state;
}

// Whether the board holds a round worth keeping: stage or time attack, not over, a move made
// (on a time-attack board, one after its mines were placed: a flag may come before).
bool isKeepable(const GameScene& board) {
    if (board.isOnline() || board.rules().isOver()) return false;
    if (board.isTimeAttack() && !board.rules().isMinesPlaced()) return false;
    const auto cells = board.cells();
    return std::any_of(cells.begin(), cells.end(),
                       [](const MineCell& cell) { return cell.state != CellState::Closed; });
}

void keep(const GameScene& board, engine::Sync sync) {
    if (!isKeepable(board)) return;
    const GameUILayer* hud = GameScene::_UILayer;
    RoundFile::Round round;
    round.mode = board.isTimeAttack() ? GameManager::kTimeAttackMode : GameManager::kStageMode;
    round.level = PlayerInfo::getInstance()->getCurrentLevel();
    round.columns = board.getColumns();
    round.rows = board.rules().rows();
    round.minesLeft = board.rules().minesLeft();
    round.lives = board.rules().lives();
    round.hintsUsed = kept().hintsUsed;
    round.playTime = hud && hud->getGameScene() == &board ? hud->getPlayTime() : 0.f;
    round.cells.assign(board.cells().begin(), board.cells().end());
    // A round that cannot be kept is only lost if the process is killed; play goes on.
    (void)RoundFile::Instance()->write(round, sync);
}

// The round on screen, if any.
const GameScene* runningBoard() {
    const GameUILayer* hud = GameScene::_UILayer;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (hud == nullptr || scene == nullptr || hud->getParent() != scene) return nullptr;
    return hud->getGameScene();
}

}  // namespace

void RoundResume::afterMove(const GameScene& board, std::span<const RoundEffect> effects) {
    if (board.isOnline()) return;
    Kept& state = kept();
    if (state.board != &board) {
        state.board = &board;
        state.hintsUsed = 0;
    }
    bool moved = false;
    for (const RoundEffect& effect : effects) {
        if (effect.kind == RoundEffect::Kind::RoundEnded) {
            RoundFile::Instance()->remove();
            return;
        }
        if (effect.kind == RoundEffect::Kind::HintUsed) ++state.hintsUsed;
        moved = moved || effect.kind != RoundEffect::Kind::Zoom;
    }
    if (moved) keep(board, engine::Sync::None);
}

void RoundResume::keepRunningRound() {
    if (const GameScene* board = runningBoard()) keep(*board, engine::Sync::FileAndDirectory);
}

void RoundResume::processEnding() {
    keepRunningRound();
    kept().ending = true;
}

void RoundResume::roundLeft(const GameScene& board) {
    Kept& state = kept();
    if (state.ending || board.isOnline()) return;
    if (state.board == &board) state.board = nullptr;
    RoundFile::Instance()->remove();
}

bool RoundResume::offerDue() {
    Kept& state = kept();
    if (state.offered) return false;
    state.offered = true;
    state.waiting = RoundFile::Instance()->read();
    return state.waiting.has_value();
}

bool RoundResume::accept() {
    Kept& state = kept();
    if (!state.waiting) return false;
    state.accepted = std::move(state.waiting);
    state.waiting.reset();
    GameManager* session = GameManager::getInstance();
    session->setNetwork(false);
    session->setGameMode(state.accepted->mode);
    PlayerInfo::getInstance()->setCurrentLevel(state.accepted->level);
    return true;
}

void RoundResume::decline() {
    kept().waiting.reset();
    RoundFile::Instance()->remove();
}

void RoundResume::applyTo(GameScene& board, GameUILayer& hud) {
    Kept& state = kept();
    if (!state.accepted) return;
    const RoundFile::Round round = std::move(*state.accepted);
    state.accepted.reset();
    if (board.isOnline() || !board.rules().resume(round.cells, round.minesLeft, round.lives)) {
        return;
    }
    state.board = &board;
    state.hintsUsed = round.hintsUsed;
    hud.setPlayTime(round.playTime);
}

void RoundResume::reset() {
    kept() = Kept{};
}
