// BoardState: everything the rules of one board decide and nothing the screen or a finger holds:
// the cells, the board's size, the mine counts, the lives and how the round ended.
#pragma once

#include <cstddef>
#include <vector>

#include "game/board/MineCell.h"

struct BoardState {
    static constexpr int kStartLives = 3;

    // The cell at (column, row), or nullptr off the board.
    MineCell* cell(int column, int row) {
        return const_cast<MineCell*>(static_cast<const BoardState&>(*this).cell(column, row));
    }
    const MineCell* cell(int column, int row) const {
        if (column < 0 || column >= columns || row < 0 || row >= rows) return nullptr;
        const auto index = static_cast<std::size_t>(column * rows + row);
        // The tables may be applied again after the cells exist; never reach past the cells.
        return index < cells.size() ? &cells[index] : nullptr;
    }
    int countMines() const;
    // Flags and hinted mines: the marks the counter takes off the mine count.
    int countMarks() const;

    std::vector<MineCell> cells;  // column by column: index = column * rows + row
    int columns = 0;
    int rows = 0;
    int marginX = 0;
    int marginY = 0;
    int mineCount = 0;
    float cellScale = 0.f;
    float maxZoom = 0.f;
    // The player's counter: mines less flags less mines found by hints; may go below zero.
    int minesLeft = 0;
    // Time-attack and online boards get their mines at the first dig or hint.
    bool minesPlaced = false;
    bool online = false;
    bool timeAttack = false;
    int myLives = kStartLives;
    // The round has ended: no touch reaches the rules until a continue.
    bool over = false;
    // The last end was a win: every mine not opened shows a flag.
    bool won = false;
};
