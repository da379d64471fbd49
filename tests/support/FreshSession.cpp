/*
 * Copies the state of a default-constructed GameManager into the shared one before each test, so
 * the default values stay defined in that class alone.
 */
#include "tests/support/FreshSession.h"

#include "game/host/GameManager.h"

namespace testsupport {

void FreshSession::OnTestStart(const ::testing::TestInfo&) {
    // The copy goes field by field through the setters, so a field without a line below keeps its
    // value from the previous test.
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
