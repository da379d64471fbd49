// GameScene: the board built for the session, moves from touches, handing the rules' effects on,
// the view's tool mode and pressed looks, and the course of the round.
#include "game/board/GameScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/file_utils.h"
#include "game/board/BoardShortcuts.h"
#include "game/board/RoundResume.h"
#include "game/board/SafeStart.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/GameStartPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/SafeareaManager.h"
#include "game/storage/HelpPopup.h"
#include "game/storage/SoundManager.h"

GameUILayer* GameScene::_UILayer = nullptr;

namespace {

// The neighbours a chord preview presses: row above, own row, row below, each left to right.
struct Offset {
    int column;
    int row;
};
constexpr std::array<Offset, 8> NEIGHBOURS = {
    {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

constexpr const char* FINISH_KEY = "finishGame";
constexpr const char* MINE_HIT_KEY = "mineHit";

// End animation: a quick zoom toward the last tapped cell, a pause, a slow return to rest.
constexpr float kEndZoomFactor = 1.5f;
constexpr float kEndZoomTime = 0.2f;
constexpr float kEndHoldTime = 0.2f;
constexpr float kEndReturnTime = 1.0f;
constexpr float kEndReturnEase = 2.0f;

GameManager& session() {
    return *GameManager::getInstance();
}

}  // namespace

std::unique_ptr<engine::Scene> GameScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    std::unique_ptr<GameUILayer> hud = GameUILayer::create();
    _UILayer = hud.get();
    const engine::Vec2 screenScale = SafeareaManager::getInstance()->getScreenScale();
    hud->setScaleX(screenScale.x);
    hud->setScaleY(screenScale.y);
    auto board = std::make_unique<GameScene>();
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(BoardView::kRestPosition);
    hud->setGameScene(board.get());
    GameUILayer* hudInScene = scene->addChild(std::move(hud));
    // The board rests in a frame the HUD places for the screen's shape; its zoom and pan stay in
    // the frame's coordinates, those of the 480 x 800 design.
    engine::Node* frame = hudInScene->addChild(std::make_unique<engine::Node>(), kZOrderInHud);
    GameScene* boardInScene = frame->addChild(std::move(board));
    hudInScene->setBoardFrame(frame);
    // On a window wide enough, the round is laid out to the window's shape.
    scene->setWideDesign(RoundLayout::kMinBesideWidth);
    RoundResume::applyTo(*boardInScene, *hudInScene);
    // The counters the board set up are on the HUD before the first frame is drawn.
    boardInScene->applyEffects();
    boardInScene->showStartPopup();
    return scene;
}

GameScene::GameScene() {
    session().setWin(false);
    session().setGameFinish(false);
    session().setMyDie(false);
    session().setEnemyLife(kStartLives);
    const bool online = session().isNetwork();
    const bool timeAttack = !online && session().getGameMode() == GameManager::kTimeAttackMode;
    board_.setKind(online       ? Board::Kind::Online
                   : timeAttack ? Board::Kind::TimeAttack
                                : Board::Kind::Stage);
    // A start message with a seed (a service that replays the round) lays the mines from it.
    if (const std::optional<std::uint64_t> seed = session().getRoundSeed(); online && seed) {
        board_.seedPlacement(*seed, session().isRoundSafeStart());
    } else {
        board_.drawFrom(session().getRandom());
    }

    // A board index outside the table (the host's start message may carry any map level) is
    // mapped to the nearest row, so that every game has a board.
    const int level = PlayerInfo::getInstance()->getCurrentLevel();
    const auto boardIndex = [](int index) {
        return std::clamp(index, BoardSize::kFirstNumbered, BoardSize::kLastNumbered);
    };
    if (online) {
        board_.setNetworkInfo(boardIndex(PlayerInfo::getInstance()->getMapLevel()));
    } else if (timeAttack) {
        board_.setNetworkInfo(boardIndex(level));
    } else {
        board_.setLevelInfo(level);
    }

    board_.createCells();
    if (board_.isStage()) loadMapData(level);
    if (board_.isStage() && SafeStart::isEnabled()) board_.openStartArea();

    view_.build();
    addChild(BoardShortcuts::create(*this), BoardShortcuts::kZOrder);

    board_.startCounters();
    if (online) {
        session().setEnemyMineCount(board_.mineCount());
        shownEnemyMines_ = board_.mineCount();
    }
    // The checks of each frame watch the session, the rules and the HUD, which change only
    // through touches, host messages and scheduled work.
    scheduleUpdate(engine::FramePace::kWhenStepped);
}

GameScene::~GameScene() = default;

void GameScene::loadMapData(int stage) {
    char path[32];
    std::snprintf(path, sizeof path, "leveldata/level%04d.dat", stage);
    if (const auto data = engine::FileUtils::getInstance()->getDataFromFile(path)) {
        board_.loadLevelData(*data);
    }
}

void GameScene::tapCell(int column, int row) {
    touchCell(column, row, hudToolMode());
    applyEffects();
}

void GameScene::touchCell(int column, int row, Tool tool) {
    // Online, the host hears every move, so that a service can replay the round.
    if (board_.isOnline() && !board_.isOver() && board_.getCell(column, row)) {
        Adapter::getInstance()->send(host_out::kMoveReport, static_cast<int>(tool),
                                     column * 256 + row);
        // A mine hit closes the board; the view shows it as it was first.
        const std::span<const MineCell> now = std::as_const(board_).cells();
        beforeMove_.assign(now.begin(), now.end());
    }
    board_.touchCell(column, row, tool);
}

void GameScene::setWinGame() {
    board_.setWinGame();
}

void GameScene::setLoseGame() {
    board_.setLoseGame();
}

// --- handing the effects on -----------------------------------------------------------------

void GameScene::applyEffects() {
    if (effects().empty()) return;
    GameUILayer* ui = hud();
    const std::vector<RoundEffect> taken = effects().take();
    for (const RoundEffect& effect : taken) applyEffect(effect, ui);
    RoundResume::afterMove(*this, taken);
}

void GameScene::applyEffect(const RoundEffect& effect, GameUILayer* ui) {
    using Kind = RoundEffect::Kind;
    switch (effect.kind) {
        case Kind::Sound:
            SoundManager::Instance()->playSound(static_cast<SOUND_LIST>(effect.a));
            return;
        case Kind::HostMessage:
            if (effect.hasInts) {
                Adapter::getInstance()->send(effect.a, effect.b, effect.c);
            } else {
                Adapter::getInstance()->send(effect.a);
            }
            return;
        case Kind::OwnMineHit:
            session().setMyDie(true);
            return;
        case Kind::RoundEnded:
            showRoundEnd(effect);
            break;
        case Kind::ChordRefused:
            clickEffect(false, getCell(effect.a, effect.b));
            return;
        case Kind::MyLifeLost:
            if (effect.a > 0) showMineThatHit(effect.b, effect.c);
            break;
        default:
            break;
    }
    if (!ui) return;
    ui->showRoundEffect(effect);
    // The closed board shows the dig face at once, not a frame later.
    if (effect.kind == Kind::ToolToDig) setBoardState(static_cast<int>(ui->getToolMode()));
}

void GameScene::showRoundEnd(const RoundEffect& effect) {
    const bool won = effect.a != 0;
    session().setWin(won);
    if (!won && board_.isOnline()) session().setEnemyMineCount(0);
    releaseMineThatHit();
    setTouchEnabled(false);
    runEndAnimation();
}

void GameScene::update(float) {
    GameManager& game = session();
    GameUILayer* ui = hud();
    if (game.isGameFinish() && !(ui && ui->getChildByTag(GameUILayer::kTagResultPopup))) {
        board_.placeMinesIfNeeded(0, 0);
        if (game.isWin()) {
            setWinGame();
        } else {
            setLoseGame();
        }
        game.setGameFinish(false);
    }
    if (board_.isOnline() && ui) {
        if (game.getEnemyMineCount() != shownEnemyMines_) {
            shownEnemyMines_ = game.getEnemyMineCount();
            effects().enemyMineCount(shownEnemyMines_);
        }
        if (game.getEnemyLife() != shownEnemyLives_) {
            shownEnemyLives_ = game.getEnemyLife();
            effects().enemyLifeLost(shownEnemyLives_);
        }
    }
    applyEffects();
    if (const int mode = static_cast<int>(hudToolMode()); mode != toolMode_) setBoardState(mode);
    view_.refresh();
}

// --- view and touch -------------------------------------------------------------------------

void GameScene::setBoardState(int mode) {
    toolMode_ = mode;
    view_.clearPressed();
}

void GameScene::clickEffect(bool pressed, MineCell* cell) {
    if (!cell) return;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    const auto setNeighbours = [&](bool on) {
        for (const Offset& offset : NEIGHBOURS) {
            const MineCell* neighbour = getCell(column + offset.column, row + offset.row);
            if (neighbour && (!on || neighbour->state == CellState::Closed)) {
                view_.setPressed(*neighbour, on);
            }
        }
    };
    if (!pressed) {
        // Only closed cells show the look, but a cell opened or flagged meanwhile must not keep
        // it for when it is closed again.
        view_.setPressed(*cell, false);
        setNeighbours(false);
        return;
    }
    if (cell->state == CellState::Closed) {
        view_.setPressed(*cell, true);
    } else if (cell->state == CellState::Opened && hudToolMode() != Tool::Hint) {
        setNeighbours(true);
    }
}

const char* GameScene::getCellFrameName(const MineCell* cell) const {
    return cell ? cell->frameName(toolMode_, state().won, view_.isPressed(*cell)) : "";
}

Tool GameScene::hudToolMode() const {
    const GameUILayer* ui = hud();
    return ui ? ui->getToolMode() : Tool::Dig;
}

void GameScene::cancelCellSelect() {
    touch_.cancelCellSelect();
}

void GameScene::onEnter() {
    auto listener = std::make_unique<engine::EventListenerTouchAllAtOnce>();
    listener->onTouchesBegan = [this](const std::vector<engine::Touch>& t) { touch_.began(t); };
    listener->onTouchesMoved = [this](const std::vector<engine::Touch>& t) { touch_.moved(t); };
    listener->onTouchesEnded = [this](const std::vector<engine::Touch>& t) { touch_.ended(t); };
    listener->onTouchesCancelled = [this](const std::vector<engine::Touch>& t) {
        touch_.cancelled(t);
    };
    touchListener_ = addEventListener(std::move(listener));
    touchListener_->setEnabled(!board_.isOver());
}

void GameScene::onExit() {
    RoundResume::roundLeft(*this);
    removeEventListener(touchListener_);
    touchListener_ = nullptr;
    touch_.reset();
}

void GameScene::showMineThatHit(int column, int row) {
    if (!getCell(column, row)) return;
    view_.holdWithMine(std::move(beforeMove_), column, row);
    beforeMove_.clear();
    if (!view_.isHeld()) return;
    if (touchListener_) touchListener_->setEnabled(false);
    touch_.reset();
    touch_.cancelCellSelect();
    scheduleOnce([this](float) { releaseMineThatHit(); }, kMineHitHoldTime, MINE_HIT_KEY);
}

void GameScene::releaseMineThatHit() {
    if (!view_.isHeld()) return;
    unschedule(MINE_HIT_KEY);
    view_.release();
    view_.refresh();
    if (touchListener_) touchListener_->setEnabled(!board_.isOver());
}

void GameScene::setTouchEnabled(bool enabled) {
    if (touchListener_) touchListener_->setEnabled(enabled);
    if (enabled) return;
    // The listener hears nothing more of a gesture under way; forget it so that no stale touch
    // or selection is used once touch is back (after a continue).
    touch_.reset();
    touch_.cancelCellSelect();
}

// --- course of the round --------------------------------------------------------------------

void GameScene::showStartPopup() {
    GameUILayer* ui = hud();
    if (!ui) return;
    if (board_.isOnline() || PlayerInfo::getInstance()->getCurrentLevel() > kLastTutorialStage) {
        GameStartPopup* popup =
            ui->addChild(GameStartPopup::create(), kZOrderPopup, GameUILayer::kTagStartPopup);
        popup->setAnimationTime(kStartBannerTime, ui, &GameUILayer::callback_gamestart);
        return;
    }
    // The tutorial pauses and restarts the clock itself as it enters and leaves the screen.
    ui->addChild(HelpPopup::create(), kZOrderPopup, kTagTutorialPopup);
}

void GameScene::runEndAnimation() {
    if (endShown_) return;
    endShown_ = true;
    // A snap-back started by the lifting finger would fight the zoom.
    stopAllActions();
    const engine::Vec2 rest = BoardView::kRestPosition;
    const engine::Vec2 last = touch_.getLastTouchPos();
    const float s = getScale() * kEndZoomFactor;
    const engine::Vec2 focus{rest.x - s * (last.x - rest.x),
                             rest.y - s * (last.y - view_.cellAreaHeight() / 2)};
    runAction(engine::Sequence::create(
        engine::ScaleBy::create(kEndZoomTime, kEndZoomFactor),
        engine::DelayTime::create(kEndHoldTime),
        engine::EaseIn::create(engine::ScaleTo::create(kEndReturnTime, 1.f), kEndReturnEase)));
    runAction(engine::Sequence::create(
        engine::MoveTo::create(kEndZoomTime, focus), engine::DelayTime::create(kEndHoldTime),
        engine::EaseIn::create(engine::MoveTo::create(kEndReturnTime, rest), kEndReturnEase)));
    scheduleOnce([this](float dt) { finishRound(dt); }, kResultDelay, FINISH_KEY);
}

void GameScene::finishRound(float dt) {
    if (GameUILayer* ui = hud()) ui->finishGame(dt);
}

void GameScene::setContinue() {
    endShown_ = false;
    unschedule(FINISH_KEY);
    board_.setContinue();
    setTouchEnabled(true);
    applyEffects();
}
