// Board: set-up from the tables and level data, mine placement, and the rules that open, flag and
// hint cells, close the board online and end the round.
#include "game/board/Board.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <utility>

#include "game/board/SafeStart.h"
#include "game/host/HostMessage.h"
#include "game/storage/SoundManager.h"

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

}  // namespace

Board::Board(Kind kind, const BoardSize& size, std::uint64_t seed) : ownRandom_(seed) {
    setKind(kind);
    applyBoardSize(size);
    createCells();
    startCounters();
}

Board::Board(Kind kind, const BoardSize& size, const std::vector<bool>& mines) {
    setKind(kind);
    applyBoardSize(size);
    createCells();
    loadMineLayout(mines);
    // The counter is recorded once, as on every other board.
    effects_.clear();
    startCounters();
}

Board::Board(BoardState state, std::uint64_t seed) : state_(std::move(state)), ownRandom_(seed) {
    fillStack_.reserve(state_.cells.size());
}

void Board::setKind(Kind kind) {
    state_.online = kind == Kind::Online;
    state_.timeAttack = kind == Kind::TimeAttack;
}

void Board::applyBoardSize(const BoardSize& size) {
    state_.columns = size.columns;
    state_.rows = size.rows;
    state_.marginX = kBoardMargin;
    state_.marginY = kBoardMargin;
    state_.mineCount = size.mineCount;
    state_.cellScale = size.cellScale;
    state_.maxZoom = size.maxZoom;
}

void Board::setLevelInfo(int stage) {
    if (const auto size = BoardSize::ofStage(stage)) applyBoardSize(*size);
}

void Board::setNetworkInfo(int index) {
    if (const auto size = BoardSize::ofNumberedBoard(index)) applyBoardSize(*size);
}

void Board::createCells() {
    state_.cells.assign(static_cast<std::size_t>(state_.columns * state_.rows), MineCell{});
    numberAllCells();
    fillStack_.reserve(state_.cells.size());
}

bool Board::loadLevelData(std::string_view data) {
    const std::size_t cellCount = state_.cells.size();
    if (data.size() != cellCount / 8 + 1) return false;
    // Bit k = column * rows + row, most significant bit first; that is also the cell's index.
    for (std::size_t k = 0; k < cellCount; ++k) {
        const auto byte = static_cast<unsigned char>(data[k / 8]);
        state_.cells[k].value = (byte & (0x80u >> (k % 8))) ? MineCell::kMine : 0;
    }
    numberAllCells();
    return true;
}

bool Board::loadMineLayout(const std::vector<bool>& mines) {
    if (mines.size() != state_.cells.size()) return false;
    for (std::size_t k = 0; k < mines.size(); ++k)
        state_.cells[k].value = mines[k] ? MineCell::kMine : 0;
    numberAllCells();
    state_.minesPlaced = true;
    state_.mineCount = state_.countMines();
    state_.minesLeft = state_.mineCount;
    effects_.myMineCount(state_.minesLeft);
    return true;
}

void Board::startCounters() {
    if (isStage()) state_.mineCount = state_.countMines();
    state_.minesLeft = state_.mineCount;
    effects_.myMineCount(state_.minesLeft);
    if (state_.online) effects_.enemyMineCount(state_.mineCount);
}

void Board::numberAllCells() {
    for (int c = 0; c < state_.columns; ++c)
        for (int r = 0; r < state_.rows; ++r) initializeMineCell(c, r);
}

void Board::initializeMineCell(int column, int row) {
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

void Board::createMine(int column, int row) {
    state_.minesPlaced = true;
    if (laySafeStart(column, row)) return;
    // Cells are numbered d = column + row * columns. Each draw picks among the n candidates
    // left; a pick of the touched cell is drawn again, any other becomes a mine and is swapped
    // behind the candidates still open (a partial shuffle from the end), so no cell is chosen
    // twice.
    std::vector<int> candidates(state_.cells.size());
    std::iota(candidates.begin(), candidates.end(), 0);
    std::size_t n = candidates.size();
    const int touched = getCell(column, row) ? column + row * state_.columns : -1;
    // With the touched cell always left over, this many mines fit.
    const std::size_t room = touched < 0 || n == 0 ? n : n - 1;
    const std::size_t mines =
        std::min(static_cast<std::size_t>(std::max(state_.mineCount, 0)), room);
    std::mt19937_64& draw = random();
    for (std::size_t placed = 0; placed < mines;) {
        const auto x = static_cast<std::size_t>(draw() % n);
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

bool Board::laySafeStart(int column, int row) {
    // Online boards follow what the round agreed, never the device's own setting: the service
    // replaying the round lays the same mines only by the same rule.
    const bool agreed = state_.online && agreedSafeStart_;
    if ((!state_.timeAttack && !agreed) || !getCell(column, row)) return false;
    const std::uint64_t seed = random()();
    const std::optional<std::vector<bool>> mines =
        agreed
            ? SafeStart::agreedLayout(state_.columns, state_.rows, state_.mineCount, column, row,
                                      seed)
            : SafeStart::layout(state_.columns, state_.rows, state_.mineCount, column, row, seed);
    if (!mines) return false;
    for (std::size_t k = 0; k < mines->size(); ++k) {
        state_.cells[k].value = (*mines)[k] ? MineCell::kMine : 0;
    }
    numberAllCells();
    state_.minesLeft = state_.mineCount - state_.countMarks();
    effects_.myMineCount(state_.minesLeft);
    return true;
}

void Board::openStartArea() {
    if (!isStage()) return;
    // The largest blank region, the first of equals in cell order: its first cell opens it.
    std::vector<int> regionOf(state_.cells.size(), -1);
    int best = -1;
    int bestSize = 0;
    std::vector<int> stack;
    for (std::size_t k = 0; k < state_.cells.size(); ++k) {
        if (regionOf[k] >= 0 || state_.cells[k].value != 0) continue;
        int size = 0;
        stack.assign(1, static_cast<int>(k));
        regionOf[k] = static_cast<int>(k);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            ++size;
            const int c = cell / state_.rows;
            const int r = cell % state_.rows;
            for (int dc = -1; dc <= 1; ++dc) {
                for (int dr = -1; dr <= 1; ++dr) {
                    const MineCell* next = getCell(c + dc, r + dr);
                    if (!next || next->value != 0) continue;
                    const auto index = static_cast<std::size_t>((c + dc) * state_.rows + r + dr);
                    if (regionOf[index] >= 0) continue;
                    regionOf[index] = static_cast<int>(k);
                    stack.push_back(static_cast<int>(index));
                }
            }
        }
        if (size > bestSize) {
            best = static_cast<int>(k);
            bestSize = size;
        }
    }
    if (best < 0) return;
    const int column = best / state_.rows;
    const int row = best % state_.rows;
    if (openOne(column, row)) openNeighbours(column, row);
}

void Board::placeMinesIfNeeded(int column, int row) {
    if (!state_.minesPlaced && !isStage()) createMine(column, row);
}

// --- moves ------------------------------------------------------------------------------------

void Board::touchCell(int column, int row, Tool tool) {
    MineCell* cell = getCell(column, row);
    if (state_.over || !cell) return;
    switch (tool) {
        case Tool::Dig:
            placeMinesIfNeeded(column, row);
            if (cell->state != CellState::Opened) {
                effects_.sound(SOUND_LIST::COMMAND);
                openCell(column, row);
            } else {
                autoOpenCell(cell);
            }
            checkClear();
            break;
        case Tool::Flag:
            checkFlag(column, row);
            checkClear();
            break;
        case Tool::Hint:
            placeMinesIfNeeded(column, row);
            item_hint(column, row);
            break;
    }
}

void Board::openCell(int column, int row) {
    if (openOne(column, row)) openNeighbours(column, row);
}

bool Board::openOne(int column, int row) {
    MineCell* cell = getCell(column, row);
    if (!cell || cell->state != CellState::Closed) return false;
    cell->state = CellState::Opened;
    if (cell->isMine()) {
        digIntoMine(*cell);
        return false;
    }
    return cell->value == 0;
}

void Board::openNeighbours(int column, int row) {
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
        const Offset offset = FILL_ORDER[static_cast<std::size_t>(step.nextNeighbour++)];
        const int c = step.column + offset.column;
        const int r = step.row + offset.row;
        if (openOne(c, r)) fillStack_.push_back({c, r, 0});
    }
}

void Board::digIntoMine(MineCell& cell) {
    effects_.sound(SOUND_LIST::ME_BOOM);
    if (state_.online) {
        loseLife(cell);
        if (state_.myLives > 0) return;
    }
    cell.state = CellState::Exploded;
    effects_.ownMineHit();
    setLoseGame();
}

void Board::loseLife(const MineCell& hit) {
    --state_.myLives;
    closeAllCell();
    effects_.myLifeLost(state_.myLives, static_cast<int>(hit.column), static_cast<int>(hit.row));
}

bool Board::openSingleCell(MineCell* cell) {
    if (!cell || cell->state != CellState::Closed) return false;
    cell->state = CellState::Opened;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    if (cell->isMine()) {
        effects_.sound(SOUND_LIST::ME_BOOM);
        if (state_.online) {
            loseLife(*cell);
            effects_.toolToDig();
            if (state_.myLives > 0) return false;
        }
        cell->state = CellState::Exploded;
        return true;
    }
    if (cell->value == 0) openNeighbours(column, row);
    return false;
}

bool Board::checkAutoOpen(MineCell* cell) {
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

void Board::autoOpenCell(MineCell* cell) {
    if (!cell) return;
    const int column = static_cast<int>(cell->column);
    const int row = static_cast<int>(cell->row);
    if (!checkAutoOpen(cell)) {
        effects_.chordRefused(column, row);
        return;
    }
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

void Board::checkFlag(int column, int row) {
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

void Board::item_hint(int column, int row) {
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

void Board::checkClear() {
    for (const MineCell& cell : state_.cells) {
        // An exploded mine means the game was lost, even when the same touch opened the last
        // safe cells; it is never also won.
        if (cell.state == CellState::Exploded) return;
        if (cell.state != CellState::Opened && !cell.isMine()) return;
    }
    setWinGame();
}

void Board::closeAllCell() {
    for (MineCell& cell : state_.cells) cell.state = CellState::Closed;
    state_.minesLeft = state_.mineCount;
    showMinesLeft();
}

void Board::showMinesLeft() {
    effects_.myMineCount(state_.minesLeft);
    if (state_.online) effects_.hostMessage(host_out::kCounter, state_.minesLeft, state_.myLives);
}

void Board::setWinGame() {
    if (state_.online) effects_.hostMessage(host_out::kWin);
    effects_.myMineCount(0);
    for (MineCell& cell : state_.cells) {
        if (cell.state != CellState::Opened && !cell.isMine()) cell.state = CellState::Opened;
    }
    endRound(true);
}

void Board::setLoseGame() {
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

void Board::endRound(bool won) {
    state_.over = true;
    // A loss after a win on the same board (a clear racing a result from the host) shows its
    // missed mines as mines, not as the flags of the win.
    state_.won = won;
    effects_.roundEnded(won);
}

void Board::setContinue() {
    state_.over = false;
    effects_.continued();
    for (MineCell& cell : state_.cells) {
        switch (cell.state) {
            case CellState::WrongFlag:
            case CellState::MissedMine:
                cell.state = CellState::Closed;
                break;
            case CellState::Exploded:
                // The player has found this mine the hard way: it stays marked and counted, so
                // the same cell cannot end the round a second time by mistake.
                cell.hitMark = true;
                cell.state = CellState::Flagged;
                break;
            default:
                break;
        }
    }
    // The wrong flags just removed were counted when they were set; count the marks that are
    // left instead, so the counter tells the mines still to find.
    state_.minesLeft = state_.mineCount - state_.countMarks();
    showMinesLeft();
}

bool Board::resume(const std::vector<MineCell>& cells, int minesLeft, int lives) {
    if (cells.size() != state_.cells.size()) return false;
    state_.cells = cells;
    numberAllCells();
    state_.minesPlaced = true;
    state_.mineCount = state_.countMines();
    state_.minesLeft = minesLeft;
    state_.myLives = lives;
    effects_.myMineCount(state_.minesLeft);
    return true;
}
