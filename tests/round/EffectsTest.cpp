// What the rules' effects become in a round on screen: sounds in the order the rules made them,
// the HUD's counter, hearts and tool, and the host messages.
#include <gtest/gtest.h>

#include <vector>

#include "game/host/HostMessage.h"
#include "game/storage/SoundManager.h"
#include "tests/boardview/RoundFixture.h"
#include "tests/support/RecordedSounds.h"

namespace {

using roundtest::RoundTest;

engine::RecordingAudioBackend& recordedAudio() {
    return *static_cast<engine::RecordingAudioBackend*>(engine::Audio::getInstance()->getBackend());
}

// 6 x 8, column by column: mines at (0, 1) and (2, 1), so (1, 0) is a 2.
std::vector<bool> twoMines(const GameScene& board) {
    std::vector<bool> mines(board.cells().size(), false);
    mines[0 * 8 + 1] = true;
    mines[2 * 8 + 1] = true;
    return mines;
}

// An online chord on a wrong flag: a life lost, the board closed, the tool back to digging.
TEST_F(RoundTest, AChordOnAWrongFlagReachesTheHudTheSpeakerAndTheHost) {
    if (!PlayerInfo::getInstance()->isSound()) PlayerInfo::getInstance()->setSound(true);
    GameScene& board = online(1);
    ASSERT_TRUE(board.rules().loadMineLayout(twoMines(board)));
    driver->tap(onScreen(1, 0));
    hud().setFlag();
    driver->step();
    driver->tap(onScreen(0, 1));
    driver->tap(onScreen(0, 0));  // wrong
    link.clear();
    takeEffectNumbers(recordedAudio());

    driver->tap(onScreen(1, 0));  // the chord works in flag mode too

    // The chord, the mine, then the HUD's own sound for the switch to digging.
    EXPECT_EQ(takeEffectNumbers(recordedAudio()), (std::vector<int>{6, 11, 8}));
    EXPECT_EQ(hud().getMyLives(), 2);
    EXPECT_EQ(hud().getToolMode(), Tool::Dig);
    EXPECT_EQ(hud().getMyMineCount(), 2);
    // The move itself first, for a service that replays the round.
    const RecordingHostLink::Message move{
        host_out::kMoveReport, static_cast<int>(Tool::Flag), 1 * 256 + 0, {}, true};
    const RecordingHostLink::Message counter{host_out::kCounter, 2, 2, {}, true};
    EXPECT_EQ(link.messages(), (std::vector<RecordingHostLink::Message>{move, counter, counter}));
    EXPECT_EQ(frameOf(1, 1), "block000.png");
    EXPECT_TRUE(board.effects().empty());
}

TEST_F(RoundTest, AHintUsedOnTheBoardGivesTheHudItsModeBack) {
    GameScene& board = stage(4);
    hud().setFlag();
    hud().armHint();
    const MineCell* mine = findCell([](const MineCell& cell) { return cell.isMine(); });
    ASSERT_NE(mine, nullptr);
    const int before = hud().getMyMineCount();

    driver->tap(onScreen(columnOf(*mine), rowOf(*mine)));

    EXPECT_EQ(mine->state, CellState::HintedMine);
    EXPECT_EQ(hud().getToolMode(), Tool::Flag);
    EXPECT_EQ(hud().getDigButtonOpacity(), 255);
    EXPECT_EQ(hud().getHintButtonOpacity(), 255);
    EXPECT_EQ(hud().getMyMineCount(), before - 1);
    EXPECT_EQ(GameManager::getInstance()->getLeftMine(), before - 1);
    EXPECT_EQ(board.getMinesLeft(), before - 1);
}

}  // namespace
