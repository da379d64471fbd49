#include "tests/support/FreshSession.h"

#include "engine/director.h"
#include "game/board/RoundResume.h"
#include "game/host/GameManager.h"
#include "game/host/NativeBridge.h"

namespace testsupport {

void FreshSession::OnTestStart(const ::testing::TestInfo&) {
    // An online start the last test left waiting for its board is closed; whatever its waiting
    // result changes in the session is reset below with the rest.
    NativeBridge::onlineRoundBuilt();
    // What the last test's start offered of a kept round.
    RoundResume::reset();
    // A driver made for a smaller design (tiny pixel tests) leaves its size on the director.
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize({480, 800});
    director->setFrameSize({480, 800});
    const GameManager fresh;
    GameManager* session = GameManager::getInstance();
    session->setGoogleSignIn(fresh.isGoogleSingIn());
    session->setGameMode(fresh.getGameMode());
    session->setNetwork(fresh.isNetwork());
    session->setWin(fresh.isWin());
    session->setGameFinish(fresh.isGameFinish());
    session->setReadyForStart(fresh.isReadyForStart());
    session->setEnemyMineCount(fresh.getEnemyMineCount());
    session->setEnemyLife(fresh.getEnemyLife());
    session->setMyMineCount(fresh.getMyMineCount());
    session->setMyLife(fresh.getMyLife());
    session->setLeftMine(fresh.getLeftMine());
    session->setMyDie(fresh.isMyDie());
}

}  // namespace testsupport
