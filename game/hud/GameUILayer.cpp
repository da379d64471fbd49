// GameUILayer: tool mode switching, counters and lives of the HUD.
#include "game/hud/GameUILayer.h"

#include <algorithm>

#include "game/board/GameScene.h"
#include "game/host/GameManager.h"
#include "game/storage/SoundManager.h"

std::unique_ptr<GameUILayer> GameUILayer::create() {
    return std::make_unique<GameUILayer>();
}

GameUILayer::GameUILayer() {
    GameManager::getInstance()->setMyLife(START_LIVES);
}

GameUILayer::~GameUILayer() {
    if (GameScene::_UILayer == this) GameScene::_UILayer = nullptr;
}

void GameUILayer::setDig() {
    if (toolMode_ == TOOL_HINT) return;
    SoundManager::Instance()->playSound(SOUND_LIST::COMMAND);
    toolMode_ = TOOL_DIG;
    returnToolMode_ = TOOL_DIG;
    digButtonTag_ = TAG_DIG_BUTTON_IN_DIG;
}

void GameUILayer::setFlag() {
    if (toolMode_ == TOOL_HINT) return;
    SoundManager::Instance()->playSound(SOUND_LIST::FLAG);
    toolMode_ = TOOL_FLAG;
    returnToolMode_ = TOOL_FLAG;
    digButtonTag_ = TAG_DIG_BUTTON_IN_FLAG;
}

void GameUILayer::armHint() {
    toolMode_ = TOOL_HINT;
    bottomButtonEnable(false);
}

void GameUILayer::returnFromHint() {
    toolMode_ = returnToolMode_;
    bottomButtonEnable(true);
}

void GameUILayer::bottomButtonEnable(bool enable) {
    digButtonOpacity_ = enable ? BUTTON_OPAQUE : BUTTON_DIMMED;
    hintButtonOpacity_ = digButtonOpacity_;
}

const char* GameUILayer::getDigButtonFrame() const {
    return digButtonTag_ == TAG_DIG_BUTTON_IN_FLAG ? "button_flag.png" : "button_dig.png";
}

void GameUILayer::setMyMineCount(int count) {
    myMineCount_ = count;
    shownMyMines_ = std::max(count, 0);
    GameManager::getInstance()->setLeftMine(count);
    GameManager::getInstance()->setMyMineCount(count);
}

void GameUILayer::setEnemyMineCount(int count) {
    enemyMineCount_ = count;
    shownEnemyMines_ = std::max(count, 0);
}

void GameUILayer::setMyLifeAnimation(int lives) {
    if (lives < 0) return;
    myLives_ = lives;
    GameManager::getInstance()->setMyLife(lives);
}

void GameUILayer::setEnemyLifeAnimation(int lives) {
    if (lives < 0) return;
    SoundManager::Instance()->playSound(SOUND_LIST::YOU_BOOM);
    enemyLives_ = lives;
}
