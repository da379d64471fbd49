// The service's replay keeps a round as bits between moves and lays the mines as the devices do;
// it must judge every move list as the game's own board does. Random move lists on the online
// boards, compared move by move.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "game/board/Board.h"
#include "game/board/BoardSize.h"
#include "game/board/SafeStart.h"
#include "server/Replay.h"
#include "solver/safe_start_mines.h"

namespace {

TEST(ReplayTest, JudgesEveryMoveAsTheGamesBoard) {
    // The devices' fair-start generator, as the desktop host installs it.
    SafeStart::install(&solver::safeStartMines);
    // The beginner's and regular boards, plainly and by the fair-start rule, a small dense one
    // and the largest.
    const struct {
        int level;
        bool safeStart;
    } cases[] = {{1, false},  {3, false}, {4, false}, {5, false}, {6, false},
                 {13, false}, {3, true},  {4, true},  {5, true},  {6, true}};
    for (const auto [level, safeStart] : cases) {
        const BoardSize size = *BoardSize::ofNumberedBoard(level);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "level " << level << " safe " << safeStart << " seed " << seed);
            Board board(Board::Kind::Online, size);
            board.seedPlacement(seed, safeStart);
            server::Replay replay(level, seed, 0, safeStart);
            std::mt19937 moves(static_cast<std::uint32_t>(seed * 7919 + level));
            for (int n = 0; n < 400 && !board.isOver(); ++n) {
                // Mostly digs and flags, some hints; the first moves may flag before any mine
                // is laid. Digs on opened numbers are chords.
                // Most digs are a careful player's (a closed cell without a mine), so rounds are
                // won as well as lost.
                const int roll = static_cast<int>(moves() % 10);
                const Tool tool = roll < 6 ? Tool::Dig : roll < 9 ? Tool::Flag : Tool::Hint;
                int column = static_cast<int>(moves() % static_cast<unsigned>(size.columns));
                int row = static_cast<int>(moves() % static_cast<unsigned>(size.rows));
                if (roll < 4 && board.isMinesPlaced()) {
                    for (const MineCell& cell : board.cells()) {
                        if (!cell.isMine() && cell.state == CellState::Closed && moves() % 4 == 0) {
                            column = static_cast<int>(cell.column);
                            row = static_cast<int>(cell.row);
                            break;
                        }
                    }
                }
                board.touchCell(column, row, tool);
                replay.replay(static_cast<int>(tool), column, row);
                ASSERT_EQ(replay.minesLeft(), board.minesLeft()) << "move " << n;
                ASSERT_EQ(replay.lives(), board.lives()) << "move " << n;
                ASSERT_EQ(replay.won(), board.isWon()) << "move " << n;
                ASSERT_EQ(replay.lost(), board.isLost()) << "move " << n;
            }
        }
    }
}

}  // namespace
