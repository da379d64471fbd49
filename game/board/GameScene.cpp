// GameScene: board set-up from the tables and level files, mine placement, the rules that open,
// flag and hint cells, handing their effects on, and the course of the round.
#include "game/board/GameScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <utility>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/file_utils.h"
#include "game/board/BoardShortcuts.h"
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
    GameScene* boardInScene = hudInScene->addChild(std::move(board), kZOrderInHud);
    // The counters the board set up are on the HUD before the first frame is drawn.
    boardInScene->applyEffects();
    boardInScene->showStartPopup();
    return scene;
}

GameScene::GameScene() : random_(session().getRandom()) {
    session().setWin(false);
    session().setGameFinish(false);
    session().setMyDie(false);
    session().setEnemyLife(kStartLives);
    state_.online = session().isNetwork();
    state_.timeAttack = !state_.online && session().getGameMode() == GameManager::kTimeAttackMode;

    // A board index outside the table (the host's start message may carry any map level) is
    // mapped to the nearest row, so that every game has a board.
    const int level = PlayerInfo::getInstance()->getCurrentLevel();
    const auto boardIndex = [](int index) {
        return std::clamp(index, kBoardIndexFirst, kBoardIndexLast);
    };
    if (state_.online) {
        setNetworkInfo(boardIndex(PlayerInfo::getInstance()->getMapLevel()));
    } else if (state_.timeAttack) {
        setNetworkInfo(boardIndex(level));
    } else {
        setLevelInfo(level);
    }

    state_.cells.assign(static_cast<size_t>(state_.columns * state_.rows), MineCell{});
    if (isStage()) loadMapData(level);
    numberAllCells();

    view_.build();
    addChild(BoardShortcuts::create(*this), BoardShortcuts::kZOrder);

    if (isStage()) state_.mineCount = state_.countMines();
    state_.minesLeft = state_.mineCount;
    effects_.myMineCount(state_.minesLeft);
    if (state_.online) {
        session().setEnemyMineCount(state_.mineCount);
        shownEnemyMines_ = state_.mineCount;
        effects_.enemyMineCount(state_.mineCount);
    }
    fillStack_.reserve(state_.cells.size());
    // The checks of each frame watch the session, the rules and the HUD, which change only
    // through touches, host messages and scheduled work.
    scheduleUpdate(engine::FramePace::kWhenStepped);
}

GameScene::~GameScene() = default;

void GameScene::applyBoardSize(const BoardSize& size) {
    state_.columns = size.columns;
    state_.rows = size.rows;
    state_.marginX = kBoardMargin;
    state_.marginY = kBoardMargin;
    state_.mineCount = size.mineCount;
    state_.cellScale = size.cellScale;
    state_.maxZoom = size.maxZoom;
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
    const size_t cellCount = state_.cells.size();
    if (!data || data->size() != cellCount / 8 + 1) return;
    // Bit k = column * rows + row, most significant bit first; that is also the cell's index.
    for (size_t k = 0; k < cellCount; ++k) {
        const auto byte = static_cast<unsigned char>((*data)[k / 8]);
        state_.cells[k].value = (byte & (0x80u >> (k % 8))) ? MineCell::kMine : 0;
    }
}

bool GameScene::loadMineLayout(const std::vector<bool>& mines) {
    if (mines.size() != state_.cells.size()) return false;
    for (size_t k = 0; k < mines.size(); ++k)
        state_.cells[k].value = mines[k] ? MineCell::kMine : 0;
    numberAllCells();
    state_.minesPlaced = true;
    state_.mineCount = state_.countMines();
    state_.minesLeft = state_.mineCount;
    effects_.myMineCount(state_.minesLeft);
    return true;
}

void GameScene::numberAllCells() {
    for (int c = 0; c < state_.columns; ++c)
        for (int r = 0; r < state_.rows; ++r) initializeMineCell(c, r);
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
    state_.minesPlaced = true;
    // Cells are numbered d = column + row * columns. Each draw picks among the n candidates
    // left; a pick of the touched cell is drawn again, any other becomes a mine and is swapped
    // behind the candidates still open (a partial shuffle from the end), so no cell is chosen
    // twice.
    std::vector<int> candidates(state_.cells.size());
    std::iota(candidates.begin(), candidates.end(), 0);
    size_t n = candidates.size();
    const int touched = getCell(column, row) ? column + row * state_.columns : -1;
    // With the touched cell always left over, this many mines fit.
    const size_t room = touched < 0 || n == 0 ? n : n - 1;
    const size_t mines = std::min(static_cast<size_t>(std::max(state_.mineCount, 0)), room);
    for (size_t placed = 0; placed < mines;) {
        const size_t x = static_cast<size_t>(random_() % n);
        const int d = candidates[x];
        if (d == touched) continue;
        if (MineCell* mine = getCell(d % state_.columns, d / state_.columns)) {
            mine->value = MineCell::kMine;
        }
        std::swap(candidates[x], candidates[n - 1]);
        --n;
        ++placed;
    }

    int flags = 0;
    for (int c = 0; c < state_.columns; ++c) {
        for (int r = 0; r < state_.rows; ++r) {
            initializeMineCell(c, r);
            const MineCell* cell = getCell(c, r);
            if (cell && cell->state == CellState::Flagged) ++flags;
        }
    }
    state_.minesLeft = state_.mineCount - flags;
    effects_.myMineCount(state_.minesLeft);
}

void GameScene::placeMinesIfNeeded(int column, int row) {
    if (!state_.minesPlaced && !isStage()) createMine(column, row);
}

void GameScene::tapCell(int column, int row) {
    touchCell(column, row, hudToolMode());
    applyEffects();
}

void GameScene::touchCell(int column, int row, int toolMode) {
    MineCell* cell = getCell(column, row);
    if (state_.over || !cell) return;
    switch (toolMode) {
        case GameUILayer::kToolDig:
            placeMinesIfNeeded(column, row);
            if (cell->state != CellState::Opened) {
                effects_.sound(SOUND_LIST::COMMAND);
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
    cell->state = CellState::Opened;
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
    effects_.sound(SOUND_LIST::ME_BOOM);
    if (state_.online) {
        loseLife();
        if (state_.myLives > 0) return;
    }
    cell.state = CellState::Exploded;
    effects_.ownMineHit();
    setLoseGame();
}

void GameScene::loseLife() {
    --state_.myLives;
    closeAllCell();
    effects_.myLifeLost(state_.myLives);
}

bool GameScene::openSingleCell(MineCell* cell) {
    if (!cell || cell->state != CellState::Closed) return false;
    cell->state = CellState::Opened;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    if (cell->isMine()) {
        effects_.sound(SOUND_LIST::ME_BOOM);
        if (state_.online) {
            loseLife();
            effects_.toolToDig();
            if (state_.myLives > 0) return false;
        }
        cell->state = CellState::Exploded;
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
    effects_.sound(matches ? SOUND_LIST::NO_LOCK : SOUND_LIST::NO_UNLOCK);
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
        if (fatal && state_.online) break;
    }
    if (!fatal) return;
    effects_.ownMineHit();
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
            effects_.sound(SOUND_LIST::FLAG);
            cell->state = CellState::Flagged;
            --state_.minesLeft;
            break;
        case CellState::Flagged:
            effects_.sound(SOUND_LIST::FLAG);
            cell->state = CellState::Closed;
            ++state_.minesLeft;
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
        cell->state = CellState::HintedMine;
        --state_.minesLeft;
        showMinesLeft();
    } else {
        openCell(column, row);
    }
    effects_.hintUsed();
    checkClear();
}

void GameScene::checkClear() {
    for (const MineCell& cell : state_.cells) {
        // An exploded mine means the game was lost, even when the same touch opened the last
        // safe cells; it is never also won.
        if (cell.state == CellState::Exploded) return;
        if (cell.state != CellState::Opened && !cell.isMine()) return;
    }
    setWinGame();
}

void GameScene::closeAllCell() {
    for (MineCell& cell : state_.cells) cell.state = CellState::Closed;
    state_.minesLeft = state_.mineCount;
    showMinesLeft();
}

void GameScene::showMinesLeft() {
    effects_.myMineCount(state_.minesLeft);
    if (state_.online) effects_.hostMessage(host_out::kCounter, state_.minesLeft, state_.myLives);
}

void GameScene::setWinGame() {
    if (state_.online) effects_.hostMessage(host_out::kWin);
    effects_.myMineCount(0);
    for (MineCell& cell : state_.cells) {
        if (cell.state != CellState::Opened && !cell.isMine()) cell.state = CellState::Opened;
    }
    endRound(true);
}

void GameScene::setLoseGame() {
    if (state_.online) {
        effects_.hostMessage(host_out::kLose);
        effects_.enemyMineCount(0);
    }
    for (MineCell& cell : state_.cells) {
        if (cell.state == CellState::Flagged && !cell.isMine()) {
            cell.state = CellState::WrongFlag;
        } else if (cell.state == CellState::Closed && cell.isMine()) {
            cell.state = CellState::MissedMine;
        }
    }
    endRound(false);
}

void GameScene::endRound(bool won) {
    state_.over = true;
    // A loss after a win on the same board (a clear racing a result from the host) shows its
    // missed mines as mines, not as the flags of the win.
    state_.won = won;
    effects_.roundEnded(won);
}

// --- handing the effects on -----------------------------------------------------------------

void GameScene::applyEffects() {
    if (effects_.empty()) return;
    GameUILayer* ui = hud();
    for (const RoundEffect& effect : effects_.take()) applyEffect(effect, ui);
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
        default:
            break;
    }
    if (!ui) return;
    ui->showRoundEffect(effect);
    // The closed board shows the dig face at once, not a frame later.
    if (effect.kind == Kind::ToolToDig) setBoardState(ui->getToolMode());
}

void GameScene::showRoundEnd(const RoundEffect& effect) {
    const bool won = effect.a != 0;
    session().setWin(won);
    if (!won && state_.online) session().setEnemyMineCount(0);
    setTouchEnabled(false);
    runEndAnimation();
}

void GameScene::update(float) {
    GameManager& game = session();
    GameUILayer* ui = hud();
    if (game.isGameFinish() && !(ui && ui->getChildByTag(GameUILayer::kTagResultPopup))) {
        placeMinesIfNeeded(0, 0);
        if (game.isWin()) {
            setWinGame();
        } else {
            setLoseGame();
        }
        game.setGameFinish(false);
    }
    applyEffects();
    if (state_.online && ui) {
        if (game.getEnemyMineCount() != shownEnemyMines_) {
            shownEnemyMines_ = game.getEnemyMineCount();
            ui->setEnemyMineCount(shownEnemyMines_);
        }
        if (game.getEnemyLife() != shownEnemyLives_) {
            shownEnemyLives_ = game.getEnemyLife();
            ui->setEnemyLifeAnimation(shownEnemyLives_);
        }
    }
    if (hudToolMode() != toolMode_) setBoardState(hudToolMode());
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
        for (const Offset& offset : CHORD_ORDER) {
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
    } else if (cell->state == CellState::Opened && hudToolMode() != GameUILayer::kToolHint) {
        setNeighbours(true);
    }
}

const char* GameScene::getCellFrameName(const MineCell* cell) const {
    return cell ? cell->frameName(toolMode_, state_.won, view_.isPressed(*cell)) : "";
}

int GameScene::hudToolMode() const {
    const GameUILayer* ui = hud();
    return ui ? ui->getToolMode() : GameUILayer::kToolDig;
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
    touchListener_->setEnabled(!state_.over);
}

void GameScene::onExit() {
    removeEventListener(touchListener_);
    touchListener_ = nullptr;
    touch_.reset();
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
    if (state_.online || PlayerInfo::getInstance()->getCurrentLevel() > kLastTutorialStage) {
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
    if (GameUILayer* ui = hud()) ui->setContinue();
    state_.over = false;
    setTouchEnabled(true);
    for (MineCell& cell : state_.cells) {
        switch (cell.state) {
            case CellState::WrongFlag:
            case CellState::MissedMine:
                cell.state = CellState::Closed;
                break;
            case CellState::Exploded:
                cell.hitMark = true;
                cell.state = CellState::Closed;
                break;
            default:
                break;
        }
    }
    // The wrong flags just removed were counted when they were set; count the marks that are
    // left instead, so the counter tells the mines still to find.
    state_.minesLeft = state_.mineCount - state_.countMarks();
    showMinesLeft();
    applyEffects();
}
