// DesktopFixture: setting up the screen, the data directory and the host.
#include "tests/desktop/DesktopFixture.h"

#include <cstdlib>

#include "engine/file_utils.h"
#include "engine/scene.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "game/storage/DataSaveManager.h"

// Builds the surroundings of each desktop test and takes them down again. SetUp points file access
// at the temporary directory, starts a headless driver on an empty scene, writes first-start
// progress and creates the host last, on the directory and clock that context() supplies. A test
// may call restartHost() again to stand for a restart: the files and the loaded PlayerInfo stay,
// while the host object is new. Messages from all these hosts gather in `reports`, which told()
// searches.
void DesktopFixture::SetUp() {
    setenv("TZ", "UTC", 1);
    tzset();
    engine::FileUtils::getInstance()->setWritablePath(temp.dir());
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    driver = engine::HeadlessDriver::create();
    ASSERT_NE(driver, nullptr);
    driver->runScene(std::make_unique<engine::Scene>());
    freshProgress();
    GameManager::getInstance()->setGoogleSignIn(false);
    restartHost();
}

void DesktopFixture::TearDown() {
    // The adapter and GdprManager hold plain pointers to the host, so both are cleared before it
    // is destroyed.
    Adapter::getInstance()->setHostLink(nullptr);
    GdprManager::setHost(nullptr);
    driver.reset();
    host.reset();
}

void DesktopFixture::freshProgress() {
    DataSaveManager* store = DataSaveManager::Instance();
    store->saveInt(PlayerInfo::KEY_HINT_ITEM, 5);
    store->saveInt(PlayerInfo::KEY_CLEAR_LEVEL, 0);
    store->saveInt(PlayerInfo::KEY_NET_WIN_COUNT, 0);
    store->saveInt(PlayerInfo::KEY_PURCHASE_ID, 0);
    for (int i = 0; i < PlayerInfo::kTimeAttackClassCount; ++i) {
        store->saveFloat(PlayerInfo::KEY_TIME_ATTACK_C + i, -1.f);
    }
    for (int i = 0; i < PlayerInfo::kAchievementCount; ++i) {
        store->saveBool(PlayerInfo::KEY_ACHIEVEMENT_FIRST + i, false);
    }
    store->saveBool(PlayerInfo::KEY_CONTINUE_ABLE, false);
    store->flush();
    // PlayerInfo outlives a single test, so without this load it would keep the values of the test
    // before.
    PlayerInfo::getInstance()->load();
    // As start-up does after the load: host calls take effect from here on.
    NativeBridge::progressLoaded();
}

HostContext DesktopFixture::context() {
    HostContext c;
    c.dataDir = temp.dir();
    // The clock reads `now` on each call, so a test moves time by assigning it. The lambdas
    // capture the fixture, which must outlive whatever keeps this context.
    c.now = [this] { return now; };
    c.report = [this](const std::string& message) { reports.push_back(message); };
    return c;
}

void DesktopFixture::restartHost(const HostSettings& settings) {
    // The assignment below builds the new host before it destroys the old one. Unlinking first
    // keeps game messages from reaching either of them meanwhile.
    Adapter::getInstance()->setHostLink(nullptr);
    host = std::make_unique<DesktopHost>(DesktopHost::Locale{"en", "us"}, settings, context());
    // No test starts the desktop's page opener or touches its clipboard unless it asks to.
    host->pages().setLauncher(
        [](const std::vector<std::string>&, std::function<void()>) { return true; });
    host->setClipboard([](const std::string&) { return false; });
    Adapter::getInstance()->setHostLink(host.get());
    GdprManager::setHost(host.get());
}

engine::Node* DesktopFixture::screenNamed(const std::string& name) const {
    return driver->findByName(name);
}

void DesktopFixture::shot(const std::string& name) {
    const char* out = std::getenv("MINEGRID_DESKTOP_SHOTS");
    // An empty variable counts as unset.
    if (out == nullptr || *out == 0) return;
    const engine::Status written = driver->screenshot(std::string(out) + "/" + name + ".png");
    EXPECT_TRUE(written) << written.error();
}

bool DesktopFixture::told(const std::string& part) const {
    for (const std::string& r : reports) {
        if (r.find(part) != std::string::npos) return true;
    }
    return false;
}
