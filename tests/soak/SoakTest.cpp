// Soak: ten thousand frames of random touches, drags, pinches, wheel turns, back keys, trips to the
// background and host messages over every scene the game has, each entered through its own entry
// point in turn. Run
// under the sanitizers in CI; it passes when nothing crashes, leaks or hangs. The seed is printed,
// and MINEGRID_SOAK_SEED replays it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/headless.h"
#include "engine/node.h"
#include "engine/recording_audio.h"
#include "engine/scene.h"
#include "engine/sprite_frame.h"
#include "game/board/GameScene.h"
#include "game/consent/AgreeScene.h"
#include "game/consent/GDPRScene.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageScene.h"
#include "game/progress/TimeModeScene.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/IntroScene.h"
#include "game/shell/MainLayer.h"
#include "game/storage/DataSaveManager.h"
#include "game/storage/HelpScene.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kFrames = 10000;
// Frames on one entry point's scene (and wherever the input leads from it) before the next.
constexpr int kFramesPerVisit = 400;
// Every this many frames the screen is drawn too.
constexpr int kDrawEvery = 8;

constexpr int kStageMode = 0;
constexpr int kTimeAttackMode = 10;
constexpr int kOnlineMode = 20;

// Every scene the game has, each made the way the game makes it. A new screen is added here.
struct EntryPoint {
    const char* name;
    std::function<std::unique_ptr<engine::Scene>(AppDelegate&, std::mt19937&)> create;
};

std::unique_ptr<engine::Scene> round(int mode, int level) {
    GameManager::getInstance()->setNetwork(mode == kOnlineMode);
    GameManager::getInstance()->setGameMode(mode);
    PlayerInfo::getInstance()->setCurrentLevel(level);
    return GameScene::scene();
}

const std::vector<EntryPoint>& entryPoints() {
    static const std::vector<EntryPoint> points = {
        {"start-up",
         [](AppDelegate& app, std::mt19937&) { return app.applicationDidFinishLaunching(); }},
        {"terms", [](AppDelegate&, std::mt19937&) { return AgreeScene::createScene(); }},
        {"consent", [](AppDelegate&, std::mt19937&) { return GDPRScene::createScene(); }},
        {"splash", [](AppDelegate&, std::mt19937&) { return IntroScene::createScene(); }},
        {"tips", [](AppDelegate&, std::mt19937&) { return HelpScene::scene(); }},
        {"main menu", [](AppDelegate&, std::mt19937&) { return MainLayer::createScene(); }},
        {"stage list", [](AppDelegate&, std::mt19937&) { return StageScene::scene(); }},
        {"time attack classes", [](AppDelegate&, std::mt19937&) { return TimeModeScene::scene(); }},
        {"stage round",
         [](AppDelegate&, std::mt19937& random) {
             return round(kStageMode, std::uniform_int_distribution(1, 1000)(random));
         }},
        {"time-attack round",
         [](AppDelegate&, std::mt19937& random) {
             return round(kTimeAttackMode, std::uniform_int_distribution(10, 13)(random));
         }},
        {"online round",
         [](AppDelegate&, std::mt19937& random) {
             PlayerInfo::getInstance()->setMapLevel(std::uniform_int_distribution(1, 13)(random));
             return round(kOnlineMode, 0);
         }},
    };
    return points;
}

unsigned seedFromEnvironment() {
    if (const char* text = std::getenv("MINEGRID_SOAK_SEED"))
        return std::strtoul(text, nullptr, 10);
    return std::random_device{}();
}

class Soak {
  public:
    Soak(engine::HeadlessDriver& driver, unsigned seed, int frames)
        : driver_(driver), random_(seed), totalFrames_(frames) {}

    void run() {
        std::size_t next = 0;
        while (frames_ < totalFrames_) {
            const EntryPoint& point = entryPoints()[next++ % entryPoints().size()];
            SCOPED_TRACE(point.name);
            enter(point);
            const int until = std::min(totalFrames_, frames_ + kFramesPerVisit);
            while (frames_ < until) {
                // Quitting from a dialog ends the application: start again where the game starts.
                if (engine::Director::getInstance()->isEnded()) {
                    engine::Director::getInstance()->purge();
                    enter(entryPoints()[0]);
                }
                act();
            }
        }
    }

  private:
    void enter(const EntryPoint& point) {
        driver_.runScene(point.create(app_, random_));
        ++frames_;
    }

    int pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    float pickFloat(float low, float high) {
        return std::uniform_real_distribution(low, high)(random_);
    }
    engine::Vec2 anywhere() { return {pickFloat(-20.f, 500.f), pickFloat(-20.f, 820.f)}; }

    // Half the touches go where something is drawn (a button, a popup, a cell), the rest anywhere.
    engine::Vec2 target() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr || pick(0, 1) == 0) return anywhere();
        std::vector<engine::Vec2> centres;
        collectCentres(*scene, centres);
        if (centres.empty()) return anywhere();
        return centres[static_cast<std::size_t>(pick(0, static_cast<int>(centres.size()) - 1))];
    }

    static void collectCentres(const engine::Node& node, std::vector<engine::Vec2>& out) {
        if (!node.isVisible()) return;
        for (const engine::Node* child : node.getChildren()) {
            if (!child->isVisible()) continue;
            const engine::Rect box = child->getBoundingBox();
            out.push_back(node.convertToWorldSpace(
                {box.getMinX() + box.size.width / 2, box.getMinY() + box.size.height / 2}));
            collectCentres(*child, out);
        }
    }

    void act() {
        const int roll = pick(0, 99);
        if (roll < 40) {
            step(pick(1, 30));
        } else if (roll < 70) {
            driver_.tap(target());
            frames_ += 2;
        } else if (roll < 78) {
            const int steps = pick(1, 12);
            driver_.drag(target(), anywhere(), steps);
            frames_ += steps + 1;
        } else if (roll < 83) {
            const int steps = pick(1, 12);
            driver_.pinch(target(), pickFloat(10.f, 300.f), pickFloat(10.f, 300.f), steps);
            frames_ += steps + 1;
        } else if (roll < 86) {
            driver_.wheel(target(), pickFloat(-3.f, 3.f));
            ++frames_;
        } else if (roll < 89) {
            driver_.pressBack();
            ++frames_;
        } else if (roll < 90) {
            // The application goes to the background and comes back.
            app_.applicationDidEnterBackground();
            step(pick(1, 10));
            app_.applicationWillEnterForeground();
        } else {
            hostMessage();
            step(1);
        }
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            driver_.step();
            if (++frames_ % kDrawEvery == 0) driver_.drawFrame();
        }
    }

    // Something the host layer could send at any moment: an event, a pair of numbers, a text, an
    // online start, an achievement confirmation.
    void hostMessage() {
        const int code = pick(0, 80);
        switch (pick(0, 4)) {
            case 0:
                NativeBridge::receiveData(code);
                break;
            case 1:
                NativeBridge::receiveDataII(code, pick(-5, 2000), pick(-5, 2000));
                break;
            case 2: {
                std::string text(static_cast<std::size_t>(pick(0, 40)), ' ');
                for (char& c : text) c = static_cast<char>(pick(1, 126));
                NativeBridge::receiveDataString(code, text.c_str());
                break;
            }
            case 3: {
                const int8_t bytes[] = {static_cast<int8_t>(pick(-1, 25)),
                                        static_cast<int8_t>(pick(-1, 15)),
                                        static_cast<int8_t>(pick(-1, 120))};
                NativeBridge::gameStart(bytes, sizeof bytes);
                break;
            }
            default:
                NativeBridge::callbackAchievement(pick(40, 70));
                break;
        }
    }

    engine::HeadlessDriver& driver_;
    AppDelegate app_;
    std::mt19937 random_;
    int totalFrames_;
    int frames_ = 0;
};

// Writes save files holding the most extreme value of every kind under every key the progress
// uses: the loaded record must keep every later step from overflowing.
void writeExtremeSaves(const std::string& dir, std::mt19937& random) {
    DataSaveManager store(dir);
    const int ints[] = {INT_MAX, INT_MIN, -1, 0};
    const float floats[] = {
        std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),  std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(), -0.0f};
    const auto pick = [&random](auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    for (int key = 0; key <= PlayerInfo::KEY_PURCHASE_ID; ++key) {
        store.saveInt(key, pick(ints));
        store.saveFloat(key, pick(floats));
        store.saveBool(key, true);
        store.saveString(key, std::string(key == PlayerInfo::KEY_UUID ? 5000 : 0, 'F'));
    }
    ASSERT_TRUE(store.flush());
}

void soak(int frames, bool extremeSaves) {
    const unsigned seed = seedFromEnvironment();
    std::printf("soak seed %u (replay with MINEGRID_SOAK_SEED=%u)\n", seed, seed);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));

    TempDir profile;
    engine::FileUtils::getInstance()->setWritablePath(profile.dir());
    engine::FileUtils::getInstance()->setSearchPaths({MINEGRID_ASSET_DIR "/"});
    if (extremeSaves) {
        std::mt19937 random(seed);
        writeExtremeSaves(profile.dir(), random);
    }
    engine::Audio::getInstance()->setBackend(std::make_unique<engine::RecordingAudioBackend>());
    DeviceLink link;
    // Random taps reach the buttons that open pages and share: nothing leaves the test.
    link.host.pages().setLauncher(
        [](const std::vector<std::string>&, std::function<void()>) { return true; });
    link.host.setClipboard([](const std::string&) { return true; });
    Adapter::getInstance()->setHostLink(&link);
    GdprManager::setHost(&link.host);
    {
        auto driver = engine::HeadlessDriver::create();
        ASSERT_NE(driver, nullptr);
        auto* cache = engine::SpriteFrameCache::getInstance();
        const engine::Status added = cache->addSpriteFramesWithFile("main.plist");
        ASSERT_TRUE(added) << added.error();
        Soak(*driver, seed, frames).run();
    }
    Adapter::getInstance()->setHostLink(nullptr);
    GdprManager::setHost(nullptr);
    engine::Audio::getInstance()->setBackend(nullptr);
}

TEST(Soak, RandomInputOverEveryScene) {
    soak(kFrames, false);
}

// The same from saves holding extreme values (the start-up loads them first).
TEST(Soak, RandomInputFromExtremeSaves) {
    soak(kFrames / 4, true);
}

}  // namespace
