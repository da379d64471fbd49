// Shared fixture of the mode-selection screens: assets, store, session and recordings.
#include "tests/progress/ModeScreenTest.h"

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/host/Adapter.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/MainLayer.h"
#include "game/storage/DataSaveManager.h"
#include "tests/support/RecordedSounds.h"

void ModeScreenTest::SetUp() {
    engine::FileUtils::getInstance()->setWritablePath(temp.dir());
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer is taken before the move hands ownership to the audio singleton. takeEffects
    // reads through it, so it may be used only until TearDown replaces the backend.
    audio_ = audio.get();
    engine::Audio::getInstance()->setBackend(std::move(audio));
    Adapter::getInstance()->setHostLink(&link);
    driver = engine::HeadlessDriver::create();
    ASSERT_NE(driver, nullptr);
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is a process-wide singleton, so one known frame serves as the test for an
    // atlas left by an earlier test, which is then not loaded again.
    if (!frames->hasSpriteFrame("box_gray.png")) {
        const engine::Status added = frames->addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(added) << added.error();
    }
    // Seeding comes last because the store and the player record are singletons that carry values
    // over from the previous test.
    seedProgress(0);
}

void ModeScreenTest::TearDown() {
    // The driver goes first, while the host link and audio backend are still attached. The link is
    // a member of this fixture, so the singleton must drop it before the fixture is destroyed.
    driver.reset();
    Adapter::getInstance()->setHostLink(nullptr);
    engine::Audio::getInstance()->setBackend(nullptr);
}

void ModeScreenTest::seedProgress(int clearLevel, std::vector<float> bestTimes) {
    DataSaveManager* store = DataSaveManager::Instance();
    store->saveInt(PlayerInfo::KEY_CLEAR_LEVEL, clearLevel);
    for (int i = 0; i < PlayerInfo::kTimeAttackClassCount; ++i) {
        // The four class keys are consecutive, c to master. A shorter list of times makes at()
        // throw.
        store->saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + i, bestTimes.at(static_cast<size_t>(i)));
    }
    store->saveBool(PlayerInfo::KEY_SOUND, true);
    store->flush();
    PlayerInfo::getInstance()->load();
    link.clear();
}

std::vector<int> ModeScreenTest::takeEffects() {
    return takeEffectNumbers(*audio_);
}

bool ModeScreenTest::inRound() {
    return GameScene::_UILayer && GameScene::_UILayer->getGameScene();
}

bool ModeScreenTest::inMainMenu() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (const engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<const MainLayer*>(child)) return true;
    }
    return false;
}

engine::Vec2 ModeScreenTest::screenCentre(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}
