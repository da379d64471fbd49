/*
 * Builds a throwaway game around the engine's shared singletons, then runs rounds and draws frames
 * through the driver it owns. Construction sets paths and audio before creating the driver;
 * destruction drops the driver before the audio backend and the folder. Callers check readiness
 * before they step or draw.
 */
#include "bench/support/headless_game.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/frame_loop.h"
#include "engine/recording_audio.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"

HeadlessGame::HeadlessGame() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "minegrid-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real path; on failure
    // `folder_` stays empty and the destructor deletes nothing.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    engine::FileUtils::getInstance()->setWritablePath(folder_ + "/");
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
    driver_ = engine::HeadlessDriver::create();
    ready_ =
        driver_ && engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("main.plist");
}

HeadlessGame::~HeadlessGame() {
    driver_.reset();
    engine::Audio::getInstance()->setBackend(nullptr);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void HeadlessGame::drawFrame() {
    engine::drawRunningScene(renderer());
    renderer().present();
}

GameScene* HeadlessGame::startLargestRound() {
    if (!ready_) return nullptr;
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(GameManager::kTimeAttackMode);
    PlayerInfo::getInstance()->setCurrentLevel(kLargestBoard);
    driver_->runScene(GameScene::scene());
    // The extra 0.1 s carries the clock past the banner's end instead of stopping right on it.
    driver_->stepSeconds(GameScene::kStartBannerTime + 0.1f);
    return GameScene::_UILayer->getGameScene();
}
