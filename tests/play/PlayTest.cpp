// Shared fixture of the play tests: profile, session, touches at the drawn positions, the board
// read from the cells' faces, and the logic player.
#include "tests/play/PlayTest.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/MainLayer.h"
#include "game/shell/MenuHandOver.h"
#include "game/shell/PlayCommand.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/SoundManager.h"
#include "tests/levels/level_reader.h"
#include "tests/support/RecordedSounds.h"

namespace playtest {

namespace fs = std::filesystem;

namespace {

constexpr int kStageMode = 0;
constexpr int kFirstStartHints = 5;

// What a face tells the player: closed, a known mine, or the number of an opened cell.
std::int8_t readFace(std::string_view face) {
    // Only the one character after the prefix is read, which is enough because a cell has at most
    // eight neighbours. A face starting with "block_num3" gives '3' - '0' = 3, while the bare
    // prefix fails the size check and falls through to the cases below.
    constexpr std::string_view kNumber = "block_num";
    if (face.starts_with(kNumber) && face.size() > kNumber.size()) {
        return static_cast<std::int8_t>(face[kNumber.size()] - '0');
    }
    if (face == "block001.png") return 0;
    // Flags and uncovered mines share one value, since the solver only needs to know that a mine
    // is there.
    if (face == "block_flag.png" || face == "block_flag3.png" || face == "block_mine001.png" ||
        face == "block_mine101.png") {
        return solver::kKnownMine;
    }
    // Every face not named above counts as closed. A new face for an opened cell must be added to
    // this function, or the solver would take that cell for one still to dig.
    return solver::kClosed;
}

const std::string& faceOf(const GameScene& board, const MineCell& cell) {
    return board.getView().spriteOf(cell)->getSpriteFrameName();
}

}  // namespace

// The surroundings are set before the driver is created and before a profile is written: the
// writable folder, the asset path, the recording audio backend and the host link. A failed
// assertion returns from here early, so later members such as the driver may still be unset.
void PlayTest::SetUp() {
    // A folder of this run's own: the same test may run at once in another build tree.
    std::string pattern =
        (fs::temp_directory_path() /
         ("play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
          "-XXXXXX"))
            .string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create " << pattern;
    dir = pattern;
    engine::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    auto audio = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer is taken before the move hands ownership to the engine. It serves to read
    // the recorded calls and must not be used once TearDown has replaced the backend.
    audio_ = audio.get();
    engine::Audio::getInstance()->setBackend(std::move(audio));
    Adapter::getInstance()->setHostLink(&link);
    GdprManager::setHost(&link.host);
    driver = engine::HeadlessDriver::create();
    ASSERT_NE(driver, nullptr);
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is shared by all tests in the process, so the sheet is loaded only by the
    // first one that finds it missing.
    if (!frames->hasSpriteFrame("block000.png")) {
        const engine::Status added = frames->addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(added) << added.error();
    }
    seedFreshProfile(0);
}

// The driver goes first, while the host link and the audio backend it ran with are still in place.
// The singletons are then given null, so that none keeps a pointer into this fixture after it is
// gone.
void PlayTest::TearDown() {
    driver.reset();
    Adapter::getInstance()->setHostLink(nullptr);
    GdprManager::setHost(nullptr);
    engine::Audio::getInstance()->setBackend(nullptr);
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(dir, ignored);
}

// Writes every value to the store, flushes it, and only then has PlayerInfo load, so the singleton
// drops what an earlier test left in it. It can be called again within a test to start from other
// values.
void PlayTest::seedFreshProfile(int clearedStages, int tipsSeen) {
    DataSaveManager* store = DataSaveManager::Instance();
    store->saveInt(PlayerInfo::KEY_HINT_ITEM, kFirstStartHints);
    store->saveInt(PlayerInfo::KEY_CLEAR_LEVEL, clearedStages);
    for (int i = 0; i < PlayerInfo::kTimeAttackClassCount; ++i) {
        store->saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + i, -1.f);
    }
    store->saveInt(PlayerInfo::KEY_NET_WIN_COUNT, 0);
    store->saveBool(PlayerInfo::KEY_FACEBOOK_LIKE_POPUP, false);
    store->saveBool(PlayerInfo::KEY_REVIEW_POPUP, false);
    store->saveBool(PlayerInfo::KEY_CONTINUE_ABLE, false);
    for (int i = 0; i < PlayerInfo::kAchievementCount; ++i) {
        store->saveBool(PlayerInfo::KEY_ACHIEVEMENT_FIRST + i, false);
    }
    store->saveBool(PlayerInfo::KEY_SOUND, true);
    store->saveInt(PlayerInfo::KEY_TIP_SCREEN_COUNT, tipsSeen);
    store->saveBool(PlayerInfo::KEY_USE_AGREE, false);
    store->saveString(PlayerInfo::KEY_UUID, "");
    // Today's attendance reward is taken, so the menu opens without its popup over it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    store->saveInt(PlayerInfo::KEY_ATTENDANCE_DAY, MainLayer::attendanceDay(local));
    store->flush();
    PlayerInfo::getInstance()->load();
    // As start-up does after the load: host calls take effect from here on.
    NativeBridge::progressLoaded();
    engine::Settings* settings = engine::Settings::getInstance();
    settings->setBoolForKey("GDPR_CHECK_ON", true);
    settings->setBoolForKey("GDPR_AGREE", false);
    GdprManager::getInstance()->restartForTest();
}

// Network and mode are set each time because GameManager outlives a single test and may still hold
// an online session. All three settings come before the scene is created.
void PlayTest::startStage(int stage) {
    GameManager::getInstance()->setNetwork(false);
    GameManager::getInstance()->setGameMode(kStageMode);
    PlayerInfo::getInstance()->setCurrentLevel(stage);
    driver->runScene(GameScene::scene());
}

// Goes through the same command text that PlayCommand parses, so class "b" becomes "time:b". A
// class that does not parse fails the test and leaves the running scene as it was.
void PlayTest::startTimeAttack(const std::string& timeClass) {
    std::string error;
    const std::optional<PlayCommand> command = PlayCommand::parse("time:" + timeClass, &error);
    ASSERT_TRUE(command) << error;
    driver->runScene(command->createScene());
}

void PlayTest::waitForPlay() {
    driver->stepSeconds(GameScene::kStartBannerTime + 0.1f);
}

// Dereferences without a check, so a round must be running; inRound() tells. Don't keep the
// reference across a retry or a next stage, because those bring a new scene.
GameScene& PlayTest::board() const {
    return *GameScene::_UILayer->getGameScene();
}

GameUILayer& PlayTest::hud() const {
    return *GameScene::_UILayer;
}

bool PlayTest::inRound() const {
    return GameScene::_UILayer && GameScene::_UILayer->getGameScene();
}

// Gives null both when no round is up and when the popup is not there, since dynamic_cast of null
// is null.
GameOverPopup* PlayTest::result() const {
    if (!GameScene::_UILayer) return nullptr;
    return dynamic_cast<GameOverPopup*>(GameScene::_UILayer->getChildByTag(kResultPopup));
}

bool PlayTest::tapResultButton(int code) {
    GameOverPopup* shown = result();
    engine::Sprite* button = shown ? shown->getButton(code) : nullptr;
    if (!button) return false;
    tapNode(*button);
    return true;
}

// Works from the end of a round whether or not the popup is up yet. A won round skips the close
// step and goes straight to retry. The last step lets the new scene take over, so board() then
// refers to the new round.
void PlayTest::retryFromResult() {
    if (!result()) driver->stepSeconds(GameScene::kResultDelay);
    // A lost round shows its banner, then the continue offer; retry is on the result panel.
    if (!GameManager::getInstance()->isWin()) {
        driver->stepSeconds(GameOverPopup::kBannerTime + 0.1f);
        ASSERT_TRUE(tapResultButton(GameOverPopup::kButtonClose));
    }
    ASSERT_TRUE(tapResultButton(GameOverPopup::kButtonRetry));
    driver->step();
}

void PlayTest::nextFromResult() {
    if (!result()) driver->stepSeconds(GameScene::kResultDelay);
    ASSERT_TRUE(tapResultButton(GameOverPopup::kButtonNext));
    // After every tenth stage the next one follows 0.4 s later.
    driver->stepSeconds(MenuHandOver::kDelay + 0.05f);
}

// The centre is converted through the board node's own transform, so the point is where the cell
// is drawn rather than a fixed grid position.
engine::Vec2 PlayTest::cellOnScreen(int column, int row) const {
    return board().convertToWorldSpace(board().getView().cellCentre(column, row));
}

void PlayTest::tapCell(int column, int row) {
    driver->tap(cellOnScreen(column, row));
}

// Cells are numbered column by column: with 10 rows, index 23 is column 2, row 3. Solver moves and
// visibleBoard() indices are passed here, so all of them must keep this order.
void PlayTest::tapCell(int index) {
    tapCell(index / board().getRows(), index % board().getRows());
}

void PlayTest::tapNode(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    driver->tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
}

void PlayTest::useTool(Tool mode, PlayLog& log) {
    // The button shows the mode it is in; a press switches to the other one.
    if (hud().getToolMode() == mode) return;
    tapNode(*hud().getDigButton());
    ++log.toolSwitches;
}

// Built from the faces and the counter label rather than from the cells' state, so the solver
// knows no more than a player could see.
solver::View PlayTest::visibleBoard() const {
    const GameScene& shown = board();
    solver::View view;
    view.size = {shown.getColumns(), shown.getRows()};
    view.cells.reserve(shown.cells().size());
    int known = 0;
    for (const MineCell& cell : shown.cells()) {
        view.cells.push_back(readFace(faceOf(shown, cell)));
        if (view.cells.back() == solver::kKnownMine) ++known;
    }
    // The counter shows the mines not yet marked; with the marks on the board it gives the total.
    view.mineCount = std::atoi(hud().getMyMineLabel()->getString().c_str()) + known;
    return view;
}

// A level that cannot be read or decoded gives a default layout of the asked size instead of a
// failure, so the caller sees no error here.
solver::Layout PlayTest::stageLayout(int stage, solver::Size size) {
    const auto layout =
        leveltest::decodeLevel(leveltest::readBytes(leveltest::levelPath(stage)), size);
    return layout.value_or(solver::Layout(size));
}

// Each batch reads the board, asks the solver for moves, flags the mines and then opens the safe
// cells. It ends when the board stops taking touches, when the batches run out, or when logic
// finds no move; only the last sets stuck.
PlayLog PlayTest::playByLogic(int maxBatches) {
    PlayLog log;
    for (int batch = 0; batch < maxBatches && board().isTouchEnabled(); ++batch) {
        const solver::View seen = visibleBoard();
        const solver::Moves moves = solver::nextMoves(seen);
        if (moves.empty()) {
            log.stuck = true;
            break;
        }
        if (!moves.mines.empty()) {
            useTool(Tool::Flag, log);
            for (int mine : moves.mines) {
                // The solver may name mines that are already marked; only those closed at the
                // start of the batch are tapped and counted.
                if (seen.cells[static_cast<size_t>(mine)] != solver::kClosed) continue;
                tapCell(mine);
                ++log.flags;
            }
        }
        // In flag mode a tap on a closed cell would flag it.
        useTool(Tool::Dig, log);
        const solver::Neighbours around(seen.size);
        for (int safe : moves.safe) {
            // An earlier tap in this batch may have ended the round.
            if (!board().isTouchEnabled()) break;
            // The board is read again for every cell, because one dig or chord can open several
            // cells, including later ones in this list. Those are skipped and not counted as digs.
            const solver::View now = visibleBoard();
            if (now.cells[static_cast<size_t>(safe)] != solver::kClosed) continue;
            // A player chords on a number whose mines are all flagged instead of digging.
            const int* chord = std::find_if(around.begin(safe), around.end(safe), [&](int n) {
                const std::int8_t value = now.cells[static_cast<size_t>(n)];
                if (value <= 0) return false;
                const auto marked = std::count_if(around.begin(n), around.end(n), [&](int m) {
                    return now.cells[static_cast<size_t>(m)] == solver::kKnownMine;
                });
                return marked == value;
            });
            if (chord != around.end(safe)) {
                tapCell(*chord);
                ++log.chords;
            } else {
                tapCell(safe);
                ++log.digs;
            }
        }
    }
    return log;
}

std::vector<int> PlayTest::takeEffects() {
    return takeEffectNumbers(*audio_);
}

bool PlayTest::recorded(engine::RecordingAudioBackend::Call::Kind kind) const {
    return hasRecordedCall(*audio_, kind);
}

// Does nothing unless MINEGRID_PLAY_SHOTS names a folder, so ordinary runs write no pictures. A
// failed write is reported, but the test goes on.
void PlayTest::shot(const std::string& name) {
    const char* out = std::getenv("MINEGRID_PLAY_SHOTS");
    if (!out || !*out) return;
    const engine::Status written = driver->screenshot(std::string(out) + "/" + name + ".png");
    EXPECT_TRUE(written) << written.error();
}

int countFaces(const GameScene& board, const std::string& frame) {
    return static_cast<int>(std::ranges::count_if(
        board.cells(), [&](const MineCell& cell) { return faceOf(board, cell) == frame; }));
}

int count(const solver::View& view, std::int8_t value) {
    return static_cast<int>(std::ranges::count(view.cells, value));
}

// Searches depth first, each child before its own children, and returns the first match. The root
// itself is not compared, and visibility is not considered, so a hidden sprite can be found too.
engine::Sprite* findFrame(const engine::Node& root, const std::string& frame) {
    for (engine::Node* child : root.getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getSpriteFrameName() == frame) return sprite;
        if (engine::Sprite* found = findFrame(*child, frame)) return found;
    }
    return nullptr;
}

}  // namespace playtest
