// Fixture of the board-view and round suites: a headless run with the packaged art and levels,
// recorded sounds and host messages, and game scenes of each kind built as the game builds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/recording_audio.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/RecordingHostLink.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"

namespace roundtest {

class RoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
        engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
        Adapter::getInstance()->setHostLink(&link);
        driver = engine::HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist"));
    }
    void TearDown() override {
        driver.reset();
        Adapter::getInstance()->setHostLink(nullptr);
        engine::Audio::getInstance()->setBackend(nullptr);
    }

    // The session and progress of each kind of game.
    static void useStage(int level) {
        setSession(false, 0);
        PlayerInfo::getInstance()->setCurrentLevel(level);
    }
    static void useTimeAttack(int level) {
        setSession(false, 10);
        PlayerInfo::getInstance()->setCurrentLevel(level);
    }
    static void useOnline(int mapLevel) {
        setSession(true, 20);
        PlayerInfo::getInstance()->setMapLevel(mapLevel);
    }
    // Shows a new game scene for the session.
    GameScene& show() {
        driver->runScene(GameScene::scene());
        return *board();
    }
    // The same, past the start banner, ready for touches.
    GameScene& play() {
        show();
        driver->stepSeconds(GameScene::kStartBannerTime + 0.1f);
        return *board();
    }
    GameScene& stage(int level) {
        useStage(level);
        return play();
    }
    GameScene& timeAttack(int level) {
        useTimeAttack(level);
        return play();
    }
    GameScene& online(int mapLevel) {
        useOnline(mapLevel);
        return play();
    }

    // The board of the running game scene.
    GameScene* board() const { return GameScene::_UILayer->getGameScene(); }
    GameUILayer& hud() const { return *GameScene::_UILayer; }

    // Where a cell's centre is on the screen.
    engine::Vec2 onScreen(int column, int row) const {
        return board()->convertToWorldSpace(board()->getView().cellCentre(column, row));
    }
    std::string frameOf(const MineCell& cell) const {
        return board()->getView().spriteOf(cell)->getSpriteFrameName();
    }
    std::string frameOf(int column, int row) const {
        return frameOf(*board()->getCell(column, row));
    }
    // The first cell (column by column) that matches, or nullptr.
    template <class Match>
    MineCell* findCell(Match match) const {
        for (MineCell& cell : board()->cells()) {
            if (match(cell)) return &cell;
        }
        return nullptr;
    }
    static int columnOf(const MineCell& cell) { return static_cast<int>(cell.column); }
    static int rowOf(const MineCell& cell) { return static_cast<int>(cell.row); }

    RecordingHostLink link;
    std::unique_ptr<engine::HeadlessDriver> driver;

  private:
    static void setSession(bool network, int mode) {
        GameManager::getInstance()->setNetwork(network);
        GameManager::getInstance()->setGameMode(mode);
    }
};

}  // namespace roundtest
