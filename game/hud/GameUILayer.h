// GameUILayer: the in-game HUD that frames a round. It owns the tool mode, the shown mine
// counters and lives, and the state of the dig/flag and hint buttons that the board's rules drive.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene.h"

class GameScene;

// The drawing of the HUD (top bar, labels, hearts, zoom indicator, the button sprites) is built
// from this state; the operations here are the ones the board calls.
class GameUILayer : public engine::Layer {
  public:
    static constexpr int TOOL_DIG = 0;
    static constexpr int TOOL_FLAG = 1;
    static constexpr int TOOL_HINT = 2;
    // The tool button's tag is the button code it sends: 4 in dig mode (switch to flag), 2 in
    // flag mode (switch to dig).
    static constexpr int TAG_DIG_BUTTON_IN_DIG = 4;
    static constexpr int TAG_DIG_BUTTON_IN_FLAG = 2;
    static constexpr uint8_t BUTTON_OPAQUE = 255;
    static constexpr uint8_t BUTTON_DIMMED = 100;

    static std::unique_ptr<GameUILayer> create();
    // The round starts with three lives shown, which the session records.
    GameUILayer();
    // Clears GameScene::_UILayer when it still points here.
    ~GameUILayer() override;

    void setGameScene(GameScene* scene) { gameScene_ = scene; }
    GameScene* getGameScene() const { return gameScene_; }

    // 0 dig, 1 flag, 2 hint armed.
    int getToolMode() const { return toolMode_; }
    // The dig or flag mode a used hint returns to.
    int getReturnToolMode() const { return returnToolMode_; }
    // Switch the tool; neither works while a hint is armed. Each plays its sound.
    void setDig();
    void setFlag();
    // Arms the hint: the next cell tap is a hint, the remembered mode is kept and both bottom
    // buttons are dimmed.
    void armHint();
    // After the board used the hint: back to the remembered mode, both bottom buttons opaque.
    void returnFromHint();
    // Opacity 255 (true) or 100 (false) on the tool and hint buttons.
    void bottomButtonEnable(bool enable);
    uint8_t getDigButtonOpacity() const { return digButtonOpacity_; }
    uint8_t getHintButtonOpacity() const { return hintButtonOpacity_; }
    int getDigButtonTag() const { return digButtonTag_; }
    const char* getDigButtonFrame() const;

    // Own counter: shows `count` (negative too) and records it in the session as the left-mine
    // and own mine count.
    void setMyMineCount(int count);
    // The number the own counter shows.
    int getMyMineCount() const { return myMineCount_; }
    // The last shown own count, never below 0; a count below it drops the counter.
    int getShownMyMines() const { return shownMyMines_; }
    void setEnemyMineCount(int count);
    int getEnemyMineCount() const { return enemyMineCount_; }
    int getShownEnemyMines() const { return shownEnemyMines_; }

    // A life was lost; `lives` is the number left, 0 to 2. Negative counts are ignored. The own
    // variant records the lives in the session; the enemy's plays the opponent's mine sound.
    void setMyLifeAnimation(int lives);
    void setEnemyLifeAnimation(int lives);
    int getMyLives() const { return myLives_; }
    int getEnemyLives() const { return enemyLives_; }

  private:
    static constexpr int START_LIVES = 3;

    GameScene* gameScene_ = nullptr;
    int toolMode_ = TOOL_DIG;
    int returnToolMode_ = TOOL_DIG;
    int digButtonTag_ = TAG_DIG_BUTTON_IN_DIG;
    uint8_t digButtonOpacity_ = BUTTON_OPAQUE;
    uint8_t hintButtonOpacity_ = BUTTON_OPAQUE;
    int myMineCount_ = 0;
    int shownMyMines_ = 0;
    int enemyMineCount_ = 0;
    int shownEnemyMines_ = 0;
    int myLives_ = START_LIVES;
    int enemyLives_ = START_LIVES;
};
