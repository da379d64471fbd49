// The service's replay keeps a round as bits between moves; it must judge every move list as the
// game's own board does. Random move lists on the online boards, compared move by move.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "game/board/Board.h"
#include "game/board/BoardSize.h"
#include "server/Replay.h"

namespace {

TEST(ReplayTest, JudgesEveryMoveAsTheGamesBoard) {
    // The beginner's and regular boards, a small dense one and the largest.
    for (const int level : {1, 3, 4, 5, 6, 13}) {
        const BoardSize size = *BoardSize::ofNumberedBoard(level);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            Board board(Board::Kind::Online, size, seed);
            server::Replay replay(level, seed, 0);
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
