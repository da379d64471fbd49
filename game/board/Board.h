// Board: the rules of one board, free of any screen, sound or host: the cells and their numbers,
// the board-size tables, level data and mine placement, digging with the flood fill, chords,
// flags, hints, the clear and loss tests, the online penalty and the end of the round. What the
// rest of the round must do about a move (a sound, a host message, a counter, a life, the end) is
// recorded in order in its effects; the round on screen hands them on, a replay reads them.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "game/board/BoardSize.h"
#include "game/board/BoardState.h"
#include "game/board/MineCell.h"
#include "game/board/RoundEffects.h"
#include "game/board/Tool.h"

class Board {
  public:
    // Stage boards have their mines from level data; time-attack and online boards get them at
    // the first dig or hint; online boards also have lives.
    enum class Kind { Stage, TimeAttack, Online };

    static constexpr int kStartLives = BoardState::kStartLives;

    // An empty board: no size, no cells.
    Board() = default;
    // A board of `size` with every cell closed and no mine yet; random placement draws from a
    // generator seeded with `seed`. The counter starts at the size's mine count (recorded).
    Board(Kind kind, const BoardSize& size, std::uint64_t seed = 0);
    // The same with the mines laid as given (see loadMineLayout); no random placement follows.
    // A layout that does not cover the board leaves it without mines.
    Board(Kind kind, const BoardSize& size, const std::vector<bool>& mines);
    // A board as it was kept: cells, counts, lives and end flags; random placement, if the mines
    // are still to come, draws from a generator seeded with `seed`.
    explicit Board(BoardState state, std::uint64_t seed = 0);

    // --- set-up -----------------------------------------------------------------------------
    // The kind of game; set before the cells are made.
    void setKind(Kind kind);
    // Size, mines, scale and zoom limit of stage `stage`; nothing above the last stage.
    void setLevelInfo(int stage);
    // The same from the numbered board table; nothing outside 1 to 13.
    void setNetworkInfo(int index);
    // A closed cell without a mine at every position of the board's size, numbered.
    void createCells();
    // Lays the mines of a level file's bytes (one bit per cell, k = column × rows + row, most
    // significant bit first) and numbers the cells; false, with nothing changed, when the byte
    // count is not floor(columns × rows / 8) + 1.
    bool loadLevelData(std::string_view data);
    // Lays a given layout (one flag per cell, column by column, true for a mine) as a level file
    // would, numbers the cells and sets the mine count and counter; no random placement follows.
    // False, with nothing changed, when the layout does not cover the board exactly.
    bool loadMineLayout(const std::vector<bool>& mines);
    // The last step of set-up: a stage board's mine count becomes the mines laid, the counter
    // starts at the mine count; recorded for the own counter and, online, the opponent's.
    void startCounters();
    // Placement draws from `random` (kept by the caller) instead of the board's own generator.
    void drawFrom(std::mt19937_64& random) { sharedRandom_ = &random; }
    // Placement draws from the board's own generator started from `seed`: the same seed and the
    // same first dig lay the same mines on any device and on the match service, which replays
    // the round from them. With `safeStart` an online board lays them by the fair-start rule
    // (SafeStart::agreedLayout), which both ends agreed on for the round, whatever the setting.
    void seedPlacement(std::uint64_t seed, bool safeStart = false) {
        ownRandom_.seed(seed);
        sharedRandom_ = nullptr;
        agreedSafeStart_ = safeStart;
    }
    // Stores the cell's coordinates and, unless it is a mine, its neighbour mine count.
    void initializeMineCell(int column, int row);
    // Random placement of mineCount mines, never on (column, row), then numbers and counter.
    void createMine(int column, int row);
    // Time-attack and online boards get their mines now, avoiding (column, row), unless they
    // have them already.
    void placeMinesIfNeeded(int column, int row);
    // A stage board opens its largest blank region (the first of equals in cell order), as a
    // fair start does; nothing on other boards or without a blank cell.
    void openStartArea();

    // --- moves ------------------------------------------------------------------------------
    // A finished tap on a cell with a tool: a dig (a chord on an opened number), a flag (a chord
    // too on an opened number) or a hint, placing the mines first where the board has none yet,
    // then the clear test. Nothing once the round is over or off the board.
    void touchCell(int column, int row, Tool tool);
    // Digs one cell, flood-fills a blank region and handles a mine hit completely.
    void openCell(int column, int row);
    // Opens one neighbour for a chord; true when it hit a mine that ends the game.
    bool openSingleCell(MineCell* cell);
    // The chord test on an opened number, with its sound; true when the marks match.
    bool checkAutoOpen(MineCell* cell);
    // The chord: opens the closed neighbours when the marks match the number.
    void autoOpenCell(MineCell* cell);
    // A tap in flag mode.
    void checkFlag(int column, int row);
    // A tap in hint mode.
    void item_hint(int column, int row);
    // Wins when every cell without a mine is open; a lost board is never also won.
    void checkClear();
    // The online penalty: every cell closed, the counter back to mineCount.
    void closeAllCell();
    // The reveal and the end of the round.
    void setWinGame();
    void setLoseGame();
    // Play resumes on a lost board: wrong flags and missed mines closed again, the hit mine
    // flagged with its mark, the counter recounted.
    void setContinue();
    // A round saved before the process ended goes on: the cells (mines, states, hit marks) of a
    // board of this size, its counter and lives; the numbers follow from the mines and the
    // counter is recorded. False, with nothing changed, when the cells do not fit the board.
    bool resume(const std::vector<MineCell>& cells, int minesLeft, int lives);

    // --- state ------------------------------------------------------------------------------
    const BoardState& state() const { return state_; }
    std::span<MineCell> cells() { return state_.cells; }
    std::span<const MineCell> cells() const { return state_.cells; }
    // The cell at (column, row), or nullptr off the board.
    MineCell* getCell(int column, int row) { return state_.cell(column, row); }
    const MineCell* getCell(int column, int row) const { return state_.cell(column, row); }
    int columns() const { return state_.columns; }
    int rows() const { return state_.rows; }
    int mineCount() const { return state_.mineCount; }
    int minesLeft() const { return state_.minesLeft; }
    int lives() const { return state_.myLives; }
    bool isMinesPlaced() const { return state_.minesPlaced; }
    bool isOnline() const { return state_.online; }
    bool isTimeAttack() const { return state_.timeAttack; }
    bool isStage() const { return !state_.online && !state_.timeAttack; }
    bool isOver() const { return state_.over; }
    bool isWon() const { return state_.over && state_.won; }
    bool isLost() const { return state_.over && !state_.won; }

    // What the moves recorded and nobody has taken yet.
    RoundEffects& effects() { return effects_; }
    const RoundEffects& effects() const { return effects_; }

  private:
    void applyBoardSize(const BoardSize& size);
    // A time-attack board's mines from the fair-start rule (SafeStart) around (column, row), or
    // an online board's where the round agreed on the rule; false when the rule is off or gave
    // no layout.
    bool laySafeStart(int column, int row);
    void numberAllCells();
    std::mt19937_64& random() { return sharedRandom_ ? *sharedRandom_ : ownRandom_; }
    // Opens a closed cell; true when it is a blank whose neighbours open too.
    bool openOne(int column, int row);
    // Opens the neighbours of the blank at (column, row), depth first in the fill order.
    void openNeighbours(int column, int row);
    void digIntoMine(MineCell& cell);
    // Online: a life lost to the mine `hit`, the board closed and the HUD told.
    void loseLife(const MineCell& hit);
    void showMinesLeft();
    // The reveal has been done; the round is over and its end waits in the effects.
    void endRound(bool won);

    BoardState state_;
    RoundEffects effects_;
    std::mt19937_64 ownRandom_;
    std::mt19937_64* sharedRandom_ = nullptr;
    bool agreedSafeStart_ = false;
    struct FillStep {
        int column;
        int row;
        int nextNeighbour;
    };
    std::vector<FillStep> fillStack_;  // kept between fills to spare the allocation
};
