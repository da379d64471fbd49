// HostQueueStress: a host thread sends thousands of mixed messages and queries while the main
// thread runs frames; meant to run under ThreadSanitizer as well as in the plain build.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "game/storage/StringUtil.h"
#include "tests/support/EmptyScene.h"

namespace {

constexpr int kMessages = 4000;
constexpr float kFrame = 1.0f / 60.0f;

// The language switches while both threads run, so either text is right at any moment. Anything
// else would mean a half-loaded table or a damaged string.
bool isKnownQuitText(const std::string& text) {
    return text == "Quit the game?" || text == "Quitter le jeu ?";
}

TEST(HostQueueStress, MixedMessagesFromAHostThreadArriveInOrder) {
    NativeBridge::progressLoaded();
    showEmptyScene(kFrame);
    engine::Director* director = engine::Director::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setSearchPaths({std::string(MINEGRID_TEST_FIXTURES) + "/"});
    StringUtil::Instance()->loadTxt("en");
    GameManager* session = GameManager::getInstance();
    // Offline, the session ignores opponent results, so the thousands of kOpponentCleared messages
    // must leave the finish flag false at the end.
    session->setNetwork(false);
    // -1 is below each counter sent and equals the starting lastSeen, so frames before the first
    // message still count as in order.
    session->setEnemyMineCount(-1);

    std::atomic<bool> framesRunning{false};
    std::atomic<bool> done{false};
    std::atomic<int> badAnswers{0};
    // The host thread checks nothing through gtest itself; it counts wrong answers in an atomic,
    // which the main thread examines after the join. It waits for the first frame so that sending
    // and frames really overlap.
    std::thread host([&] {
        while (!framesRunning) std::this_thread::yield();
        for (int i = 0; i < kMessages; ++i) {
            NativeBridge::receiveDataII(host_in::kOpponentCounter, i, i % 4);
            NativeBridge::receiveDataString(host_in::kOpponentName,
                                            ("Name" + std::to_string(i)).c_str());
            NativeBridge::receiveData(i % 2 ? host_in::kSignedIn : host_in::kSignedOut);
            NativeBridge::receiveData(host_in::kOpponentCleared);  // offline: ignored
            if (i % 100 == 0) {
                NativeBridge::receiveDataString(host_in::kLanguage, i % 200 ? "fr" : "en");
            }
            // The query answers on the calling thread. The range covers each level that the modes
            // used in these tests can give: 3 for mode 20, and 4 to 6 for the others.
            const int level = NativeBridge::getMapLevel();
            if (level < 3 || level > 6) ++badAnswers;
            if (NativeBridge::getMode() != 0) ++badAnswers;
            const auto text = NativeBridge::getStr("QUIT_APPLICATION");
            if (!text || !isKnownQuitText(*text)) ++badAnswers;
        }
        done = true;
    });

    int lastSeen = -1;
    bool inOrder = true;
    while (!done) {
        director->stepFrame(kFrame);
        framesRunning = true;
        const int count = session->getEnemyMineCount();
        // Counts may jump, since several messages can arrive within one frame, but they must never
        // fall: a smaller number would mean an old value was applied after a newer one.
        inOrder = inOrder && count >= lastSeen;
        lastSeen = count;
        const std::string* text = StringUtil::Instance()->getText("QUIT_APPLICATION");
        inOrder = inOrder && text != nullptr && isKnownQuitText(*text);
    }
    host.join();
    // The host may send its last messages after the last frame of the loop and before done is
    // seen, so one more frame is needed to apply them.
    director->stepFrame(kFrame);
    files->setSearchPaths(savedPaths);
    session->setNetwork(true);
    // The last language message, at i = 3900, chose "fr", so the English table is loaded again for
    // later tests, now from the restored paths.
    StringUtil::Instance()->loadTxt("en");

    EXPECT_TRUE(inOrder);
    EXPECT_EQ(badAnswers.load(), 0);
    // The final round is i = 3999, which gives 3999 % 4 = 3 lives and, being odd, a signed-in
    // player.
    EXPECT_EQ(session->getEnemyMineCount(), kMessages - 1);
    EXPECT_EQ(session->getEnemyLife(), (kMessages - 1) % 4);
    EXPECT_STREQ(session->getEnemyName(), ("Name" + std::to_string(kMessages - 1)).c_str());
    EXPECT_TRUE(session->isGoogleSingIn());
    EXPECT_FALSE(session->isGameFinish());
}

}  // namespace
