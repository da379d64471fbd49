// A round that survives the process being killed: the round is kept at each move, the next
// start's main menu offers it, yes goes on with the same board, clock and counter, no (or the
// back key) drops it; a finished, left or online round leaves nothing to offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "game/board/GameScene.h"
#include "game/board/RoundResume.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/MainLayer.h"
#include "game/shell/PopupType.h"
#include "game/storage/RoundFile.h"
#include "game/storage/StringUtil.h"
#include "tests/play/PlayTest.h"

namespace {

namespace fs = std::filesystem;
using playtest::PlayTest;

constexpr int kStage = 40;

class RoundResumePlayTest : public PlayTest {
  protected:
    fs::path roundFile() const { return dir / std::string(RoundFile::kFileName); }
    std::string keptBytes() const {
        std::ifstream in(roundFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A stage with its largest blank region open and a flag set, the clock past 3 s.
    void playAWhile() {
        startStage(kStage);
        waitForPlay();
        const solver::Layout layout =
            stageLayout(kStage, {board().getColumns(), board().getRows()});
        tapCell(solver::blankRegions(layout).front().front());
        driver->stepSeconds(3.f);
        for (int k = 0; k < layout.size().cells(); ++k) {
            if (layout.isMine(k) &&
                visibleBoard().cells[static_cast<size_t>(k)] == solver::kClosed) {
                playtest::PlayLog log;
                useTool(Tool::Flag, log);
                tapCell(k);
                useTool(Tool::Dig, log);
                break;
            }
        }
    }
    // What a kill leaves: the file as the last move kept it, with no round on screen. Then the
    // next start: a fresh run that shows the main menu.
    void killAndStartAgain(const std::string& kept) {
        driver->runScene(std::make_unique<engine::Scene>());
        std::ofstream(roundFile(), std::ios::binary) << kept;
        RoundResume::reset();
        StringUtil::Instance()->loadTxt("en");
        driver->runScene(MainLayer::createScene());
        driver->step();
    }
    ChoicePopup* offer() const {
        return dynamic_cast<ChoicePopup*>(driver->findByTag(kPopupResumeRound));
    }
};

TEST_F(RoundResumePlayTest, KilledRoundIsOfferedAndGoesOnWhereItStood) {
    playAWhile();
    const std::string kept = keptBytes();
    const std::optional<RoundFile::Round> saved = RoundFile::decode(kept);
    ASSERT_TRUE(saved) << "the last move was kept";
    std::vector<CellState> states;
    for (const MineCell& cell : board().cells()) states.push_back(cell.state);
    EXPECT_EQ(saved->minesLeft, board().rules().minesLeft());

    killAndStartAgain(kept);
    ASSERT_NE(offer(), nullptr);
    EXPECT_EQ(offer()->getLabel()->getString(), *StringUtil::Instance()->getText("RESUME_ROUND"));
    shot("resume-offer");
    tapNode(*offer()->getYesButton());
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(inRound());
    EXPECT_EQ(PlayerInfo::getInstance()->getCurrentLevel(), kStage);
    std::vector<CellState> resumed;
    for (const MineCell& cell : board().cells()) resumed.push_back(cell.state);
    EXPECT_EQ(resumed, states);
    EXPECT_EQ(board().rules().minesLeft(), saved->minesLeft);
    EXPECT_GE(hud().getPlayTime(), saved->playTime);
    waitForPlay();
    const float clock = hud().getPlayTime();
    driver->stepSeconds(1.f);
    EXPECT_GT(hud().getPlayTime(), clock) << "the clock goes on";
    // The round plays on to its end; a finished round leaves nothing to offer.
    playByLogic();
    EXPECT_TRUE(board().rules().isOver());
    EXPECT_FALSE(fs::exists(roundFile()));
}

TEST_F(RoundResumePlayTest, DeclinedOrLeftRoundsAreNotOfferedAgain) {
    playAWhile();
    const std::string kept = keptBytes();
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "no button");
        killAndStartAgain(kept);
        ASSERT_NE(offer(), nullptr);
        if (byBack) {
            driver->pressBack();
        } else {
            tapNode(*offer()->getNoButton());
        }
        driver->step();
        EXPECT_EQ(offer(), nullptr);
        EXPECT_FALSE(fs::exists(roundFile()));
    }
    // A round left for another screen is no longer kept.
    playAWhile();
    ASSERT_TRUE(fs::exists(roundFile()));
    driver->runScene(MainLayer::createScene());
    driver->step();
    EXPECT_FALSE(fs::exists(roundFile()));
}

TEST_F(RoundResumePlayTest, OnlineRoundsAndDamagedFilesAreNeverResumed) {
    GameManager::getInstance()->setNetwork(true);
    GameManager::getInstance()->setGameMode(GameManager::kOnlineBeginnerMode);
    PlayerInfo::getInstance()->setMapLevel(3);
    driver->runScene(GameScene::scene());
    waitForPlay();
    tapCell(0);
    driver->step();
    EXPECT_FALSE(fs::exists(roundFile()));
    GameManager::getInstance()->setNetwork(false);

    playAWhile();
    std::string torn = keptBytes();
    torn[torn.size() / 2] = static_cast<char>(torn[torn.size() / 2] ^ 0x5a);
    killAndStartAgain(torn);
    EXPECT_EQ(offer(), nullptr);
    EXPECT_FALSE(fs::exists(roundFile()));
}

}  // namespace
