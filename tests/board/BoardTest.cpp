// Shared fixture of the board tests: session reset, level fixtures, laid mines, recordings.
#include "tests/board/BoardTest.h"

#include "engine/audio.h"
#include "engine/file_utils.h"
#include "engine/recording_audio.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/SoundManager.h"

void LaidBoard::layMines(const std::vector<std::string>& picture) {
    ASSERT_EQ(static_cast<int>(picture.size()), getRows()) << "one string per row";
    int mines = 0;
    for (int r = 0; r < getRows(); ++r) {
        const std::string& line = picture[static_cast<size_t>(getRows() - 1 - r)];
        ASSERT_EQ(static_cast<int>(line.size()), getColumns()) << "row " << r;
        for (int c = 0; c < getColumns(); ++c) {
            const bool mine = line[static_cast<size_t>(c)] == '*';
            getCell(c, r)->value = mine ? MineCell::kMine : 0;
            mines += mine;
        }
    }
    for (int c = 0; c < getColumns(); ++c)
        for (int r = 0; r < getRows(); ++r) initializeMineCell(c, r);
    minesPlaced_ = true;
    mineCount_ = mines;
    minesLeft_ = mines;
    if (_UILayer) _UILayer->setMyMineCount(mines);
}

void BoardTest::SetUp() {
    engine::FileUtils::getInstance()->setSearchPaths(
        {MINEGRID_TEST_FIXTURES "/levels/", MINEGRID_TEST_FIXTURES "/sounds/"});
    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    audio_ = audio.get();
    engine::Audio::getInstance()->setBackend(std::move(audio));
    Adapter::getInstance()->setHostLink(&link);
    if (!PlayerInfo::getInstance()->isSound()) PlayerInfo::getInstance()->setSound(true);
    hud_ = GameUILayer::create();
    GameScene::_UILayer = hud_.get();
}

void BoardTest::TearDown() {
    Adapter::getInstance()->setHostLink(nullptr);
    hud_.reset();
}

std::unique_ptr<LaidBoard> BoardTest::stageBoard(int stage) {
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(0);
    PlayerInfo::getInstance()->setCurrentLevel(stage);
    return std::make_unique<LaidBoard>();
}

std::unique_ptr<LaidBoard> BoardTest::timeAttackBoard(int level) {
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(10);
    PlayerInfo::getInstance()->setCurrentLevel(level);
    return std::make_unique<LaidBoard>();
}

std::unique_ptr<LaidBoard> BoardTest::onlineBoard(int mapLevel) {
    GameManager::getInstance()->setNetwork(true);
    GameManager::getInstance()->setGameMode(20);
    PlayerInfo::getInstance()->setMapLevel(mapLevel);
    return std::make_unique<LaidBoard>();
}

std::vector<int> BoardTest::effects() const {
    std::vector<int> numbers;
    for (const engine::RecordingAudioBackend::Call& call : audio_->calls()) {
        if (call.kind != engine::RecordingAudioBackend::Call::Kind::PlayEffect) continue;
        for (int sound = 0; sound <= static_cast<int>(SOUND_LIST::ATTEN); ++sound) {
            if (call.path.ends_with(SoundManager::soundFile(sound))) numbers.push_back(sound);
        }
    }
    return numbers;
}

void BoardTest::clearEffects() {
    audio_->clear();
}

std::vector<std::pair<int, int>> BoardTest::counterMessages() const {
    std::vector<std::pair<int, int>> counters;
    for (const RecordingHostLink::Message& m : link.messages()) {
        if (m.msg == host_out::kCounter && m.hasInts) counters.emplace_back(m.a, m.b);
    }
    return counters;
}
