// Shared fixture of the board tests: the session of each kind, level fixtures, laid mines, and
// the recorded effects.
#include "tests/board/BoardTest.h"

#include <algorithm>

#include "engine/file_utils.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"

using Kind = RoundEffect::Kind;

// Cells go in column by column, each from the bottom row up, so on a 6 x 8 board cell (2, 1) lands
// at index 2 * 8 + 1 = 17. A failed ASSERT returns from this helper alone: the calling test is
// marked failed but runs on with the board as it was.
void layMines(GameScene& board, const std::vector<std::string>& picture) {
    ASSERT_EQ(static_cast<int>(picture.size()), board.getRows()) << "one string per row";
    std::vector<bool> mines;
    for (int c = 0; c < board.getColumns(); ++c) {
        for (int r = 0; r < board.getRows(); ++r) {
            // Row 0 is the bottom row while the picture starts at the top: with 8 rows, row 1
            // reads string 6.
            const std::string& line = picture[static_cast<size_t>(board.getRows() - 1 - r)];
            ASSERT_EQ(static_cast<int>(line.size()), board.getColumns()) << "row " << r;
            mines.push_back(line[static_cast<size_t>(c)] == '*');
        }
    }
    ASSERT_TRUE(board.rules().loadMineLayout(mines));
}

// Reading leaves the effects pending, so a test clears them first to see the sounds of one touch
// only.
std::vector<int> soundsOf(const GameScene& board) {
    std::vector<int> sounds;
    for (const RoundEffect& e : board.effects().pending()) {
        if (e.kind == Kind::Sound) sounds.push_back(e.a);
    }
    return sounds;
}

std::vector<std::pair<int, int>> counterMessagesOf(const GameScene& board) {
    std::vector<std::pair<int, int>> counters;
    for (const RoundEffect& e : board.effects().pending()) {
        // Messages recorded without integers are skipped, as b and c are read as counter and
        // lives.
        if (e.kind == Kind::HostMessage && e.a == host_out::kCounter && e.hasInts) {
            counters.emplace_back(e.b, e.c);
        }
    }
    return counters;
}

bool sentBy(const GameScene& board, int msg) {
    const auto pending = board.effects().pending();
    return std::ranges::any_of(
        pending, [&](const RoundEffect& e) { return e.kind == Kind::HostMessage && e.a == msg; });
}

int countOf(const GameScene& board, Kind kind) {
    const auto pending = board.effects().pending();
    return static_cast<int>(
        std::ranges::count_if(pending, [&](const RoundEffect& e) { return e.kind == kind; }));
}

// Empty when no such effect was recorded, which keeps "no round end" apart from a loss, recorded
// as 0.
std::optional<int> lastOf(const GameScene& board, Kind kind) {
    std::optional<int> last;
    for (const RoundEffect& e : board.effects().pending()) {
        if (e.kind == kind) last = e.a;
    }
    return last;
}

void BoardTest::SetUp() {
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_TEST_FIXTURES "/levels/"});
}

// The scene takes no arguments, so the session singletons must be set before it is built. They
// outlive the board, hence each builder sets network and mode again.
std::unique_ptr<GameScene> BoardTest::stageBoard(int stage) {
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(0);
    PlayerInfo::getInstance()->setCurrentLevel(stage);
    return std::make_unique<GameScene>();
}

std::unique_ptr<GameScene> BoardTest::timeAttackBoard(int level) {
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(10);
    PlayerInfo::getInstance()->setCurrentLevel(level);
    return std::make_unique<GameScene>();
}

// Online boards are chosen by map level; the current level keeps whatever an earlier builder set.
std::unique_ptr<GameScene> BoardTest::onlineBoard(int mapLevel) {
    GameManager::getInstance()->setNetwork(true);
    GameManager::getInstance()->setGameMode(20);
    PlayerInfo::getInstance()->setMapLevel(mapLevel);
    return std::make_unique<GameScene>();
}
