// Shared fixture of the HUD suites: assets, session, headless run and recordings.
#include "tests/hud/HudTest.h"

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/SoundManager.h"
#include "tests/support/RecordedSounds.h"

// Prepares the engine's singletons for each HUD test and unhooks them afterwards. SetUp loads the
// atlas, gives engine::Audio a recording backend, points the Adapter at the fixture's link and
// creates the headless driver; showHud then sets the session and runs a scene holding a new HUD.
// What the game plays lands in the backend, which takeEffects and recorded read through audio_.
void HudTest::SetUp() {
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is a singleton that outlives a test, so one frame's presence tells whether
    // the atlas is already loaded.
    if (!frames->hasSpriteFrame("top_single.png")) {
        const engine::Status added = frames->addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(added) << added.error();
    }
    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer is taken before the move, since ownership passes to engine::Audio.
    audio_ = audio.get();
    engine::Audio::getInstance()->setBackend(std::move(audio));
    Adapter::getInstance()->setHostLink(&link);
    // The sound setting also outlives a test; one that ended with sound off would silence the
    // next.
    if (!PlayerInfo::getInstance()->isSound()) PlayerInfo::getInstance()->setSound(true);
    driver = engine::HeadlessDriver::create();
    ASSERT_NE(driver, nullptr);
}

void HudTest::TearDown() {
    driver.reset();
    Adapter::getInstance()->setHostLink(nullptr);
    engine::Audio::getInstance()->setBackend(nullptr);
}

GameUILayer& HudTest::showHud(Round round, int level) {
    GameManager& session = *GameManager::getInstance();
    session.setNetwork(round == Round::Online);
    session.setGameMode(round == Round::Stage ? 0 : round == Round::TimeAttack ? 10 : 20);
    PlayerInfo::getInstance()->setCurrentLevel(level);
    link.clear();
    auto scene = std::make_unique<engine::Scene>();
    hud_ = scene->addChild(GameUILayer::create());
    driver->runScene(std::move(scene));
    // Drops what showing the HUD played, so a test's first takeEffects starts from its own
    // actions.
    takeEffects();
    return *hud_;
}

std::vector<int> HudTest::takeEffects() {
    return takeEffectNumbers(*audio_);
}

bool HudTest::recorded(engine::RecordingAudioBackend::Call::Kind kind) const {
    return hasRecordedCall(*audio_, kind);
}

engine::Sprite* HudTest::findFrame(const engine::Node& root, const std::string& frame) {
    for (engine::Node* child : root.getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getSpriteFrameName() == frame) return sprite;
        // A child is tested before its own descendants, and nodes that are no sprites are still
        // searched; `root` itself is not tested.
        if (engine::Sprite* found = findFrame(*child, frame)) return found;
    }
    return nullptr;
}
