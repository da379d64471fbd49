// Board model: the two size tables at their boundaries, level files, neighbour numbers and the
// random placement of time-attack and online boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "game/host/GameManager.h"
#include "tests/board/BoardTest.h"

namespace {

// One expected row of a size table. The cases below fill it by position, so the field order must
// match them: {6, 8, 5, 1.0f, 2.0f} is 6 columns, 8 rows, 5 mines, scale 1 and zoom 2.
struct Size {
    int columns;
    int rows;
    int mineCount;
    // In the rows below this is 6 / columns up to float rounding: 8 columns give 0.75f, and 10
    // give 0.59999996f, the float just below 0.6f.
    float cellScale;
    float maxZoom;
};

// key is the stage or table index under test and serves only to label a failure.
void expectSize(const GameScene& board, const Size& size, int key) {
    EXPECT_EQ(board.getColumns(), size.columns) << key;
    EXPECT_EQ(board.getRows(), size.rows) << key;
    EXPECT_EQ(board.getMineCount(), size.mineCount) << key;
    EXPECT_EQ(board.getCellScale(), size.cellScale) << key;  // exact float values
    EXPECT_EQ(board.getMaxZoom(), size.maxZoom) << key;
    EXPECT_EQ(board.getMarginX(), 10) << key;
    EXPECT_EQ(board.getMarginY(), 10) << key;
}

// Counts the mine cells themselves instead of asking getMineCount(), so a test can hold the
// board's counter against what really lies on it.
int mineCountOf(const GameScene& board) {
    int mines = 0;
    for (int c = 0; c < board.getColumns(); ++c)
        for (int r = 0; r < board.getRows(); ++r) mines += board.getCell(c, r)->isMine();
    return mines;
}

// Every number equals the mines among its neighbours.
void expectNumbersMatchMines(const GameScene& board) {
    for (int c = 0; c < board.getColumns(); ++c) {
        for (int r = 0; r < board.getRows(); ++r) {
            const MineCell* cell = board.getCell(c, r);
            // A mine's own value is left unchecked.
            if (cell->isMine()) continue;
            int around = 0;
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr) {
                    // On the border this asks for cells off the board, such as (-1, 0) from (0,
                    // 0); the null test below counts those as no neighbour.
                    const MineCell* n = board.getCell(c + dc, r + dr);
                    around += (dc || dr) && n && n->isMine();
                }
            // A failed ASSERT leaves only this helper, after the first wrong cell; the calling
            // test goes on.
            ASSERT_EQ(cell->value, around) << c << "," << r;
        }
    }
}

using BoardModelTest = BoardTest;

TEST_F(BoardModelTest, StageBandsAtTheirBoundaries) {
    // Lists the first and last stage of each band, so a limit that is off by one fails: stage 6
    // must still have 6 columns and stage 7 already 7.
    const std::pair<int, Size> cases[] = {
        {1, {6, 8, 5, 1.0f, 2.0f}},
        {6, {6, 8, 5, 1.0f, 2.0f}},
        {7, {7, 9, 8, 0.85714287f, 2.0f}},
        {14, {7, 9, 8, 0.85714287f, 2.0f}},
        {15, {8, 10, 11, 0.75f, 2.0f}},
        {35, {8, 10, 11, 0.75f, 2.0f}},
        {36, {10, 13, 20, 0.59999996f, 2.0f}},
        {55, {10, 13, 20, 0.59999996f, 2.0f}},
        {56, {11, 14, 30, 0.5454545f, 2.0f}},
        {75, {11, 14, 30, 0.5454545f, 2.0f}},
        {76, {13, 17, 35, 0.46153843f, 2.5f}},
        {95, {13, 17, 35, 0.46153843f, 2.5f}},
        {96, {15, 20, 50, 0.4f, 3.0f}},
        {150, {15, 20, 50, 0.4f, 3.0f}},
        {151, {16, 21, 60, 0.375f, 3.5f}},
        {250, {16, 21, 60, 0.375f, 3.5f}},
        {251, {18, 24, 70, 0.33333334f, 3.5f}},
        {300, {18, 24, 70, 0.33333334f, 3.5f}},
        {301, {20, 26, 99, 0.29999998f, 3.5f}},
        {500, {20, 26, 99, 0.29999998f, 3.5f}},
        {501, {30, 39, 150, 0.2f, 6.0f}},
        {700, {30, 39, 150, 0.2f, 6.0f}},
        {701, {40, 52, 300, 0.14999999f, 8.0f}},
        {1000, {40, 52, 300, 0.14999999f, 8.0f}},
    };
    // One board serves every case, since setLevelInfo replaces its size in place; the check of
    // stage 1001 below depends on that.
    auto board = stageBoard(1);
    for (const auto& [stage, size] : cases) {
        board->rules().setLevelInfo(stage);
        expectSize(*board, size, stage);
    }
    // Must follow the loop directly: the size that stays is the one of stage 1000, the last case.
    board->rules().setLevelInfo(1001);  // no entry: the last size stays
    expectSize(*board, {40, 52, 300, 0.14999999f, 8.0f}, 1001);
}

TEST_F(BoardModelTest, NumberedBoardsFromOneToThirteen) {
    // Row n - 1 belongs to index n. The first twelve rows repeat the sizes of the stage bands; 60
    // x 78 with 600 mines occurs only here.
    const Size rows[] = {
        {6, 8, 5, 1.0f, 2.0f},           {7, 9, 8, 0.85714287f, 2.0f},
        {8, 10, 11, 0.75f, 2.0f},        {10, 13, 20, 0.59999996f, 2.0f},
        {11, 14, 30, 0.5454545f, 2.0f},  {13, 17, 35, 0.46153843f, 2.5f},
        {15, 20, 50, 0.4f, 3.0f},        {16, 21, 60, 0.375f, 3.5f},
        {18, 24, 70, 0.33333334f, 3.5f}, {20, 26, 99, 0.29999998f, 3.5f},
        {30, 39, 150, 0.2f, 6.0f},       {40, 52, 300, 0.14999999f, 8.0f},
        {60, 78, 600, 0.1f, 8.0f},
    };
    auto board = stageBoard(1);
    for (int index = 1; index <= 13; ++index) {
        board->rules().setNetworkInfo(index);
        expectSize(*board, rows[index - 1], index);
    }
    // The loop left the board at index 13, and that size must survive an index outside the table.
    // So 0 shows 60 columns here, whereas an online board made for map level 0 has 6.
    for (int outside : {0, 14, -1}) {
        board->rules().setNetworkInfo(outside);
        expectSize(*board, rows[12], outside);
    }
}

// A map level from outside the table still gives a board: the nearest row.
TEST_F(BoardModelTest, OnlineMapLevelOutsideTheTableUsesTheNearestRow) {
    // Pairs of map level and expected columns: levels below 1 end at the 6-column row, levels
    // above 13 at the 60-column row.
    const std::pair<int, int> cases[] = {{-5, 6},  {0, 6},   {1, 6},  {6, 13},
                                         {13, 60}, {14, 60}, {99, 60}};
    for (const auto& [mapLevel, columns] : cases) {
        auto board = onlineBoard(mapLevel);
        EXPECT_EQ(board->getColumns(), columns) << mapLevel;
        // Reading a cell shows that the cells were built too, not just the dimensions set.
        EXPECT_EQ(board->getCell(0, 0)->state, CellState::Closed) << mapLevel;
    }
}

TEST_F(BoardModelTest, LevelFilesGiveTheMinesAndTheCounter) {
    struct Case {
        int stage;
        std::vector<std::pair<int, int>> mines;  // (column, row)
    };
    // A level file holds one bit per cell: 6 x 8 cells fill 6 bytes exactly, while 7 x 9 = 63
    // cells leave one bit of the eighth byte over. A rejected or absent file still gives a board,
    // without mines.
    const Case cases[] = {
        {1, {{0, 0}}},
        {2, {}},                                // one byte too long: rejected
        {3, {{0, 0}, {0, 7}, {2, 3}, {5, 7}}},  // the byte past the cells is ignored
        {7, {{0, 0}, {6, 8}}},                  // 7 x 9: the bit past the cells is ignored
        {5, {}},                                // no file
    };
    for (const Case& c : cases) {
        auto board = stageBoard(c.stage);
        // The equal count together with the listed positions below proves that no other cell is a
        // mine.
        EXPECT_EQ(mineCountOf(*board), static_cast<int>(c.mines.size())) << c.stage;
        for (const auto& [column, row] : c.mines)
            EXPECT_TRUE(board->getCell(column, row)->isMine()) << c.stage;
        // The counter is the file's mines, not the band's.
        EXPECT_EQ(board->getMineCount(), static_cast<int>(c.mines.size())) << c.stage;
        // Nothing is flagged yet, so the mines left equal the total. For stage 1 that is 1,
        // although its band says 5.
        EXPECT_EQ(board->getMinesLeft(), board->getMineCount()) << c.stage;
        EXPECT_EQ(lastOf(*board, RoundEffect::Kind::MyMineCount), board->getMineCount()) << c.stage;
        expectNumbersMatchMines(*board);
    }
}

TEST_F(BoardModelTest, SingleMineInTheCornerNumbersItsThreeNeighbours) {
    // Relies on the file of stage 1, whose only mine is at (0, 0); (2, 2) is the nearest diagonal
    // cell out of its reach.
    auto board = stageBoard(1);
    EXPECT_EQ(board->getCell(0, 1)->value, 1);
    EXPECT_EQ(board->getCell(1, 0)->value, 1);
    EXPECT_EQ(board->getCell(1, 1)->value, 1);
    EXPECT_EQ(board->getCell(2, 2)->value, 0);
    // (5, 7) is the last cell of the 6 x 8 board; a mix-up of columns and rows would show here.
    EXPECT_EQ(board->getCell(5, 7)->column, 5.f);
    EXPECT_EQ(board->getCell(5, 7)->row, 7.f);
}

TEST_F(BoardModelTest, RandomPlacementAvoidsTheTouchedCellAndPlacesTheTableCount) {
    struct Case {
        int level;
        int column;
        int row;
        int mines;
    };
    // Touches corners, where the cell has only three neighbours, and one inner cell: level 10 is
    // 20 x 26, so (19, 25) is its last cell, as (59, 77) is on the 60 x 78 board of level 13.
    const Case cases[] = {{10, 0, 0, 99}, {10, 19, 25, 99}, {13, 30, 40, 600}, {13, 59, 77, 600}};
    for (const Case& c : cases) {
        // A failure names the seed that draws its layout again (seedRandom).
        const std::uint64_t seed = std::random_device{}();
        // Has to come before the dig, because the mines are drawn only then and not when the board
        // is made.
        GameManager::getInstance()->seedRandom(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto board = timeAttackBoard(c.level);
        EXPECT_FALSE(board->isMinesPlaced());
        EXPECT_EQ(mineCountOf(*board), 0);
        board->touchCell(c.column, c.row, kDig);
        EXPECT_TRUE(board->isMinesPlaced());
        EXPECT_EQ(mineCountOf(*board), c.mines) << c.level;
        EXPECT_EQ(board->getCell(c.column, c.row)->state, CellState::Opened);
        EXPECT_FALSE(board->getCell(c.column, c.row)->isMine());
        expectNumbersMatchMines(*board);
    }
}

// The session's generator lays the mines: started again from the same seed it lays the same
// layout, so a failing placement can be drawn again from the seed it reports.
TEST_F(BoardModelTest, PlacementReplaysFromTheSessionSeed) {
    GameManager& session = *GameManager::getInstance();
    // The random upper half makes the seed need more than 32 bits, so a session that kept only the
    // lower half would fail the getRandomSeed check. The fixed lower half keeps seed + 1 from
    // overflowing.
    const std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) | 12345u;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // Reseeds, lays the mines of a fresh level 10 board around the same cell and returns one flag
    // per cell, in the order of cells(), so that two layouts compare as vectors.
    const auto layoutFrom = [&](std::uint64_t start) {
        session.seedRandom(start);
        auto board = timeAttackBoard(10);
        board->rules().createMine(7, 9);
        std::vector<bool> mines;
        for (const MineCell& cell : board->cells()) mines.push_back(cell.isMine());
        return mines;
    };
    const std::vector<bool> first = layoutFrom(seed);
    // Asked after a placement has drawn numbers: the session must report the seed it started from,
    // not the generator's progress.
    EXPECT_EQ(session.getRandomSeed(), seed);
    EXPECT_EQ(layoutFrom(seed), first);
    // With 99 mines on 520 cells, two different seeds giving the same layout by chance is
    // negligible.
    EXPECT_NE(layoutFrom(seed + 1), first);
    // A new session starts from the system's entropy, not from a clock reading shared by all.
    EXPECT_NE(GameManager().getRandomSeed(), GameManager().getRandomSeed());
}

TEST_F(BoardModelTest, FlagsBeforePlacementLowerTheCounter) {
    auto board = timeAttackBoard(10);
    board->touchCell(0, 0, kFlag);
    board->touchCell(1, 0, kFlag);
    EXPECT_FALSE(board->isMinesPlaced());  // flagging places nothing
    board->touchCell(10, 10, kDig);
    // The two flags set before the mines existed still count once they are laid: 99 - 2 = 97.
    EXPECT_EQ(board->getMinesLeft(), 97);
    EXPECT_EQ(lastOf(*board, RoundEffect::Kind::MyMineCount), 97);
}

TEST_F(BoardModelTest, FirstHintPlacesTheMines) {
    auto board = onlineBoard(3);
    // The hint is the first action on this board, so it has to lay the mines as a first dig would,
    // 11 for map level 3, and keep its own cell free.
    board->touchCell(4, 4, kHint);
    EXPECT_EQ(mineCountOf(*board), 11);
    EXPECT_FALSE(board->getCell(4, 4)->isMine());
}

}  // namespace
