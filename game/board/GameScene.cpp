// GameScene: board set-up from the tables and level files, mine placement, the rules that open,
// flag and hint cells, the touch hand-over to them, and the course of the round.
#include "game/board/GameScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <random>
#include <utility>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/file_utils.h"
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

struct Offset {
    int column;
    int row;
};

// The neighbours a blank opens, in the order of the depth-first fill.
constexpr std::array<Offset, 8> FILL_ORDER = {
    {{-1, 1}, {-1, 0}, {-1, -1}, {0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}}};
// The neighbours a chord opens: row above, own row, row below, each left to right.
constexpr std::array<Offset, 8> CHORD_ORDER = {
    {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

constexpr int kMaxStage = 1000;
constexpr int kBoardMargin = 10;
constexpr const char* FINISH_KEY = "finishGame";

// End animation: a quick zoom toward the last tapped cell, a pause, a slow return to rest.
constexpr float kEndZoomFactor = 1.5f;
constexpr float kEndZoomTime = 0.2f;
constexpr float kEndHoldTime = 0.2f;
constexpr float kEndReturnTime = 1.0f;
constexpr float kEndReturnEase = 2.0f;

struct Band {
    int lastStage;
    int columns;
    int rows;
    int mineCount;
    float cellScale;
    float maxZoom;
};

// Stage bands: each covers the stages up to and including lastStage.
constexpr std::array<Band, 12> STAGE_BANDS = {{
    {6, 6, 8, 5, 1.0f, 2.0f},
    {14, 7, 9, 8, 0.85714287f, 2.0f},
    {35, 8, 10, 11, 0.75f, 2.0f},
    {55, 10, 13, 20, 0.59999996f, 2.0f},
    {75, 11, 14, 30, 0.5454545f, 2.0f},
    {95, 13, 17, 35, 0.46153843f, 2.5f},
    {150, 15, 20, 50, 0.4f, 3.0f},
    {250, 16, 21, 60, 0.375f, 3.5f},
    {300, 18, 24, 70, 0.33333334f, 3.5f},
    {500, 20, 26, 99, 0.29999998f, 3.5f},
    {700, 30, 39, 150, 0.2f, 6.0f},
    {1000, 40, 52, 300, 0.14999999f, 8.0f},
}};

// The numbered boards 1 to 12 repeat the stage bands; 13 is the largest board.
constexpr Band kLargestBoard = {0, 60, 78, 600, 0.1f, 8.0f};

GameManager& session() {
    return *GameManager::getInstance();
}
void play(SOUND_LIST sound) {
    SoundManager::Instance()->playSound(sound);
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
    hudInScene->addChild(std::move(board), kZOrderInHud)->showStartPopup();
    return scene;
}

GameScene::GameScene() {
    session().setWin(false);
    session().setGameFinish(false);
    session().setMyDie(false);
    session().setEnemyLife(kStartLives);
    online_ = session().isNetwork();
    timeAttack_ = !online_ && session().getGameMode() == GameManager::kTimeAttackMode;

    // A board index outside the table (the host's start message may carry any map level) is
    // mapped to the nearest row, so that every game has a board.
    const int level = PlayerInfo::getInstance()->getCurrentLevel();
    const auto boardIndex = [](int index) {
        return std::clamp(index, kBoardIndexFirst, kBoardIndexLast);
    };
    if (online_) {
        setNetworkInfo(boardIndex(PlayerInfo::getInstance()->getMapLevel()));
    } else if (timeAttack_) {
        setNetworkInfo(boardIndex(level));
    } else {
        setLevelInfo(level);
    }

    cellStore_.assign(static_cast<size_t>(columns_ * rows_), MineCell{});
    if (isStage()) loadMapData(level);
    for (int c = 0; c < columns_; ++c)
        for (int r = 0; r < rows_; ++r) initializeMineCell(c, r);

    view_.build();

    if (isStage()) {
        mineCount_ = static_cast<int>(std::count_if(cellStore_.begin(), cellStore_.end(),
                                                    [](const MineCell& c) { return c.isMine(); }));
    }
    minesLeft_ = mineCount_;
    if (_UILayer) _UILayer->setMyMineCount(minesLeft_);
    if (online_) {
        session().setEnemyMineCount(mineCount_);
        shownEnemyMines_ = mineCount_;
        if (_UILayer) _UILayer->setEnemyMineCount(mineCount_);
    }
    fillStack_.reserve(cellStore_.size());
    scheduleUpdate();
}

GameScene::~GameScene() = default;

void GameScene::applyBoardSize(const BoardSize& size) {
    columns_ = size.columns;
    rows_ = size.rows;
    marginX_ = kBoardMargin;
    marginY_ = kBoardMargin;
    mineCount_ = size.mineCount;
    cellScale_ = size.cellScale;
    maxZoom_ = size.maxZoom;
}

void GameScene::setLevelInfo(int stage) {
    for (const Band& band : STAGE_BANDS) {
        if (stage <= band.lastStage) {
            applyBoardSize({band.columns, band.rows, band.mineCount, band.cellScale, band.maxZoom});
            return;
        }
    }
}

void GameScene::setNetworkInfo(int index) {
    if (index < kBoardIndexFirst || index > kBoardIndexLast) return;
    const Band& band = index == kBoardIndexLast ? kLargestBoard : STAGE_BANDS[index - 1];
    applyBoardSize({band.columns, band.rows, band.mineCount, band.cellScale, band.maxZoom});
}

void GameScene::loadMapData(int stage) {
    char path[32];
    std::snprintf(path, sizeof path, "leveldata/level%04d.dat", stage);
    const auto data = engine::FileUtils::getInstance()->getDataFromFile(path);
    const size_t cellCount = cellStore_.size();
    if (!data || data->size() != cellCount / 8 + 1) return;
    // Bit k = column * rows + row, most significant bit first; that is also the cell's index.
    for (size_t k = 0; k < cellCount; ++k) {
        const auto byte = static_cast<unsigned char>((*data)[k / 8]);
        cellStore_[k].value = (byte & (0x80u >> (k % 8))) ? MineCell::kMine : 0;
    }
}

void GameScene::initializeMineCell(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!cell) return;
    cell->column = static_cast<float>(column);
    cell->row = static_cast<float>(row);
    if (cell->isMine()) return;
    int mines = 0;
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            const MineCell* neighbour = getCell(column + dc, row + dr);
            if ((dc != 0 || dr != 0) && neighbour && neighbour->isMine()) ++mines;
        }
    }
    cell->value = mines;
}

void GameScene::createMine(int column, int row) {
    minesPlaced_ = true;
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::time(nullptr)));

    // Cells are numbered d = column + row * columns. The touched cell is moved out of the
    // candidates first; a partial shuffle from the end then draws each mine uniformly from the
    // cells still left, so no cell is chosen twice.
    std::vector<int> candidates(cellStore_.size());
    std::iota(candidates.begin(), candidates.end(), 0);
    size_t n = candidates.size();
    const auto touched = static_cast<size_t>(column + row * columns_);
    if (getCell(column, row) && touched < n) {
        std::swap(candidates[touched], candidates[n - 1]);
        --n;
    }
    const size_t mines = std::min(static_cast<size_t>(std::max(mineCount_, 0)), n);
    for (size_t placed = 0; placed < mines; ++placed, --n) {
        std::uniform_int_distribution<size_t> pick(0, n - 1);
        std::swap(candidates[pick(random)], candidates[n - 1]);
        const int d = candidates[n - 1];
        if (MineCell* mine = getCell(d % columns_, d / columns_)) mine->value = MineCell::kMine;
    }

    int flags = 0;
    for (int c = 0; c < columns_; ++c) {
        for (int r = 0; r < rows_; ++r) {
            initializeMineCell(c, r);
            const MineCell* cell = getCell(c, r);
            if (cell && cell->state == CellState::Flagged) ++flags;
        }
    }
    minesLeft_ = mineCount_ - flags;
    if (_UILayer) _UILayer->setMyMineCount(minesLeft_);
}

void GameScene::placeMinesIfNeeded(int column, int row) {
    if (!minesPlaced_ && !isStage()) createMine(column, row);
}

void GameScene::touchCell(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!touchEnabled_ || !cell) return;
    switch (hudToolMode()) {
        case GameUILayer::kToolDig:
            placeMinesIfNeeded(column, row);
            if (cell->state != CellState::Opened) {
                play(SOUND_LIST::COMMAND);
                openCell(column, row);
            } else {
                autoOpenCell(cell);
            }
            checkClear();
            break;
        case GameUILayer::kToolFlag:
            checkFlag(column, row);
            checkClear();
            break;
        case GameUILayer::kToolHint:
            placeMinesIfNeeded(column, row);
            item_hint(column, row);
            break;
        default:
            break;
    }
}

void GameScene::openCell(int column, int row) {
    if (openOne(column, row)) openNeighbours(column, row);
}

bool GameScene::openOne(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!cell || cell->state != CellState::Closed) return false;
    setState(*cell, CellState::Opened);
    if (cell->isMine()) {
        digIntoMine(*cell);
        return false;
    }
    return cell->value == 0;
}

void GameScene::openNeighbours(int column, int row) {
    // An explicit stack in place of recursion: the largest region (4680 cells) would otherwise
    // nest that deep. Each step resumes at the next neighbour, so cells open in the same order
    // as a recursive depth-first fill.
    fillStack_.clear();
    fillStack_.push_back({column, row, 0});
    while (!fillStack_.empty()) {
        FillStep& step = fillStack_.back();
        if (step.nextNeighbour == static_cast<int>(FILL_ORDER.size())) {
            fillStack_.pop_back();
            continue;
        }
        const Offset offset = FILL_ORDER[static_cast<size_t>(step.nextNeighbour++)];
        const int c = step.column + offset.column;
        const int r = step.row + offset.row;
        if (openOne(c, r)) fillStack_.push_back({c, r, 0});
    }
}

void GameScene::digIntoMine(MineCell& cell) {
    play(SOUND_LIST::ME_BOOM);
    if (online_) {
        loseLife();
        if (myLives_ > 0) return;
    }
    setState(cell, CellState::Exploded);
    session().setMyDie(true);
    setLoseGame();
}

void GameScene::loseLife() {
    --myLives_;
    closeAllCell();
    if (_UILayer) _UILayer->setMyLifeAnimation(myLives_);
}

bool GameScene::openSingleCell(MineCell* cell) {
    if (!cell || cell->state != CellState::Closed) return false;
    setState(*cell, CellState::Opened);
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    if (cell->isMine()) {
        play(SOUND_LIST::ME_BOOM);
        if (online_) {
            loseLife();
            if (_UILayer) {
                _UILayer->setDig();
                // The closed board shows the dig face at once, not a frame later.
                setBoardState(_UILayer->getToolMode());
            }
            if (myLives_ > 0) return false;
        }
        setState(*cell, CellState::Exploded);
        return true;
    }
    if (cell->value == 0) openNeighbours(column, row);
    return false;
}

bool GameScene::checkAutoOpen(MineCell* cell) {
    if (!cell) return false;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    int marked = 0;
    bool anyClosed = false;
    for (const Offset& offset : CHORD_ORDER) {
        const MineCell* neighbour = getCell(column + offset.column, row + offset.row);
        if (!neighbour) continue;
        switch (neighbour->state) {
            case CellState::Flagged:
            case CellState::HintedMine:
            case CellState::Exploded:
                ++marked;
                break;
            case CellState::Closed:
                anyClosed = true;
                break;
            default:
                break;
        }
    }
    if (!anyClosed) return false;
    const bool matches = marked == cell->value;
    play(matches ? SOUND_LIST::NO_LOCK : SOUND_LIST::NO_UNLOCK);
    return matches;
}

void GameScene::autoOpenCell(MineCell* cell) {
    if (!cell) return;
    if (!checkAutoOpen(cell)) {
        clickEffect(false, cell);
        return;
    }
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    bool fatal = false;
    for (const Offset& offset : CHORD_ORDER) {
        MineCell* neighbour = getCell(column + offset.column, row + offset.row);
        if (!neighbour || neighbour->state != CellState::Closed) continue;
        if (openSingleCell(neighbour)) fatal = true;
        // Online, the fatal hit has closed the board again; going on would reopen it, take
        // lives below zero and hide the exploded mine.
        if (fatal && online_) break;
    }
    if (!fatal) return;
    session().setMyDie(true);
    setLoseGame();
}

void GameScene::checkFlag(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!cell) return;
    switch (cell->state) {
        case CellState::Opened:
            autoOpenCell(cell);
            break;
        case CellState::Closed:
            play(SOUND_LIST::FLAG);
            setState(*cell, CellState::Flagged);
            --minesLeft_;
            break;
        case CellState::Flagged:
            play(SOUND_LIST::FLAG);
            setState(*cell, CellState::Closed);
            ++minesLeft_;
            break;
        default:
            break;
    }
    showMinesLeft();
}

void GameScene::item_hint(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!cell || cell->state != CellState::Closed) return;
    if (cell->isMine()) {
        setState(*cell, CellState::HintedMine);
        --minesLeft_;
        showMinesLeft();
    } else {
        openCell(column, row);
    }
    if (_UILayer) _UILayer->returnFromHint();
    checkClear();
}

void GameScene::checkClear() {
    for (const MineCell& cell : cellStore_) {
        // An exploded mine means the game was lost, even when the same touch opened the last
        // safe cells; it is never also won.
        if (cell.state == CellState::Exploded) return;
        if (cell.state != CellState::Opened && !cell.isMine()) return;
    }
    setWinGame();
}

void GameScene::closeAllCell() {
    for (MineCell& cell : cellStore_) setState(cell, CellState::Closed);
    minesLeft_ = mineCount_;
    showMinesLeft();
}

void GameScene::setBoardState(int mode) {
    toolMode_ = mode;
    for (MineCell& cell : cellStore_) {
        if (cell.state == CellState::Closed) cell.pressed = false;
    }
}

void GameScene::clickEffect(bool pressed, MineCell* cell) {
    if (!cell) return;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    const auto setNeighbours = [&](bool on) {
        for (const Offset& offset : CHORD_ORDER) {
            MineCell* neighbour = getCell(column + offset.column, row + offset.row);
            if (neighbour && neighbour->state == CellState::Closed) neighbour->pressed = on;
        }
    };
    if (!pressed) {
        if (cell->state == CellState::Closed) cell->pressed = false;
        setNeighbours(false);
        return;
    }
    if (cell->state == CellState::Closed) {
        cell->pressed = true;
    } else if (cell->state == CellState::Opened && hudToolMode() != GameUILayer::kToolHint) {
        setNeighbours(true);
    }
}

void GameScene::setWinGame() {
    session().setWin(true);
    if (online_) Adapter::getInstance()->send(host_out::kWin);
    if (_UILayer) _UILayer->setMyMineCount(0);
    setTouchEnabled(false);
    won_ = true;
    for (MineCell& cell : cellStore_) {
        if (cell.state != CellState::Opened && !cell.isMine()) setState(cell, CellState::Opened);
    }
    runEndAnimation();
}

void GameScene::setLoseGame() {
    session().setWin(false);
    if (online_) {
        Adapter::getInstance()->send(host_out::kLose);
        if (_UILayer) _UILayer->setEnemyMineCount(0);
        session().setEnemyMineCount(0);
    }
    setTouchEnabled(false);
    for (MineCell& cell : cellStore_) {
        if (cell.state == CellState::Flagged && !cell.isMine()) {
            setState(cell, CellState::WrongFlag);
        } else if (cell.state == CellState::Closed && cell.isMine()) {
            setState(cell, CellState::MissedMine);
        }
    }
    runEndAnimation();
}

void GameScene::update(float) {
    GameManager& game = session();
    if (game.isGameFinish() &&
        !(_UILayer && _UILayer->getChildByTag(GameUILayer::kTagResultPopup))) {
        placeMinesIfNeeded(0, 0);
        if (game.isWin()) {
            setWinGame();
        } else {
            setLoseGame();
        }
        game.setGameFinish(false);
    }
    if (online_ && _UILayer) {
        if (game.getEnemyMineCount() != shownEnemyMines_) {
            shownEnemyMines_ = game.getEnemyMineCount();
            _UILayer->setEnemyMineCount(shownEnemyMines_);
        }
        if (game.getEnemyLife() != shownEnemyLives_) {
            shownEnemyLives_ = game.getEnemyLife();
            _UILayer->setEnemyLifeAnimation(shownEnemyLives_);
        }
    }
    if (hudToolMode() != toolMode_) setBoardState(hudToolMode());
    view_.refresh();
}

const char* GameScene::getCellFrameName(const MineCell* cell) const {
    return cell ? cell->frameName(toolMode_, won_) : "";
}

void GameScene::setState(MineCell& cell, CellState state) {
    cell.state = state;
    cell.pressed = false;
}

void GameScene::showMinesLeft() {
    if (_UILayer) _UILayer->setMyMineCount(minesLeft_);
    if (online_) Adapter::getInstance()->send(host_out::kCounter, minesLeft_, myLives_);
}

int GameScene::hudToolMode() const {
    return _UILayer ? _UILayer->getToolMode() : GameUILayer::kToolDig;
}

// --- touch ----------------------------------------------------------------------------------

void GameScene::selectCell(MineCell* cell) {
    clickEffect(false, selectedCell_);
    selectedCell_ = cell;
    clickEffect(true, cell);
}

void GameScene::cancelCellSelect() {
    clickEffect(false, selectedCell_);
    selectedCell_ = nullptr;
}

void GameScene::tapSelectedCell() {
    MineCell* cell = selectedCell_;
    if (!cell) return;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    lastTouchPos_ = view_.cellCentre(column, row);
    touchCell(column, row);
    // Whatever the action did, nothing stays pressed once the finger is up.
    clickEffect(false, cell);
    selectedCell_ = nullptr;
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
    touchListener_->setEnabled(touchEnabled_);
}

void GameScene::onExit() {
    removeEventListener(touchListener_);
    touchListener_ = nullptr;
    touch_.reset();
    selectedCell_ = nullptr;
}

void GameScene::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (touchListener_) touchListener_->setEnabled(enabled);
    if (enabled) return;
    // The listener hears nothing more of a gesture under way; forget it so that no stale touch
    // or selection is used once touch is back (after a continue).
    touch_.reset();
    cancelCellSelect();
}

// --- course of the round --------------------------------------------------------------------

void GameScene::showStartPopup() {
    if (!_UILayer) return;
    if (online_ || PlayerInfo::getInstance()->getCurrentLevel() > kLastTutorialStage) {
        GameStartPopup* popup =
            _UILayer->addChild(GameStartPopup::create(), kZOrderPopup, GameUILayer::kTagStartPopup);
        popup->setAnimationTime(kStartBannerTime, _UILayer, &GameUILayer::callback_gamestart);
        return;
    }
    // The tutorial pauses and restarts the clock itself as it enters and leaves the screen.
    _UILayer->addChild(HelpPopup::create(), kZOrderPopup, kTagTutorialPopup);
}

void GameScene::runEndAnimation() {
    if (endShown_) return;
    endShown_ = true;
    // A snap-back started by the lifting finger would fight the zoom.
    stopAllActions();
    const engine::Vec2 rest = BoardView::kRestPosition;
    const float s = getScale() * kEndZoomFactor;
    const engine::Vec2 focus{rest.x - s * (lastTouchPos_.x - rest.x),
                             rest.y - s * (lastTouchPos_.y - view_.cellAreaHeight() / 2)};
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
    if (_UILayer) _UILayer->finishGame(dt);
    replayWithoutResultPopup();
}

void GameScene::recordOutcome(GameManager& game, PlayerInfo& player) const {
    // What the result screen records, so that a round's outcome is kept while it is not built.
    if (game.isWin()) {
        if (online_) {
            player.setIncreaseWinCount();
        } else if (isStage()) {
            player.setClearGrade(player.getCurrentLevel(), 1);
        } else if (isTimeAttack()) {
            player.setTimeAttackClearTime(
                player.getCurrentLevel() - GameManager::kFirstTimeAttackLevel,
                player.getClearTime());
        }
    }
    player.save_cloud();
}

void GameScene::replayWithoutResultPopup() {
    // This board is done; it must not read the next round's HUD in its last frame.
    unscheduleUpdate();
    GameManager& game = session();
    PlayerInfo* player = PlayerInfo::getInstance();
    recordOutcome(game, *player);
    if (online_) {
        // No opponent waits for another board: play goes on offline at the current stage.
        game.setNetwork(false);
        game.setGameMode(GameManager::kStageMode);
    } else if (isStage() && game.isWin()) {
        player->setCurrentLevel(std::min(player->getCurrentLevel() + 1, kMaxStage));
    }
    engine::Director::getInstance()->replaceScene(GameScene::scene());
}

void GameScene::setContinue() {
    endShown_ = false;
    unschedule(FINISH_KEY);
    if (_UILayer) _UILayer->setContinue();
    setTouchEnabled(true);
    for (MineCell& cell : cellStore_) {
        switch (cell.state) {
            case CellState::WrongFlag:
            case CellState::MissedMine:
                setState(cell, CellState::Closed);
                break;
            case CellState::Exploded:
                cell.hitMark = true;
                setState(cell, CellState::Closed);
                break;
            default:
                break;
        }
    }
    // The wrong flags just removed were counted when they were set; count the marks that are
    // left instead, so the counter tells the mines still to find.
    const auto marks = std::count_if(cellStore_.begin(), cellStore_.end(), [](const MineCell& c) {
        return c.state == CellState::Flagged || c.state == CellState::HintedMine;
    });
    minesLeft_ = mineCount_ - static_cast<int>(marks);
    showMinesLeft();
}
