// GameUILayer: the in-game HUD that frames a round: the top bar of the mode, the mine counters,
// the clock, the online lives and flags, the zoom indicator and the pause, tool and hint buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/listening_layer.h"
#include "game/board/Tool.h"
#include "game/hud/RoundLayout.h"
#include "game/storage/PausableRound.h"

namespace engine {
class Label;
class Sprite;
struct Touch;
}  // namespace engine

class GameScene;
class RecordNotice;
struct RoundEffect;

// The HUD is the parent of the whole round: the board (z-order 50) and every in-game popup
// (z-order 100, tags 100 to 120). It owns the tool mode the board reads on every tap. What the
// sprites and labels show follows from the tool mode, the counts handed in by the board and the
// player's progress.
class GameUILayer : public engine::ListeningLayer, public PausableRound {
  public:
    // Button codes; a button's tag is the code it sends. The tool button sends 4 in dig mode
    // (switch to flag) and 2 in flag mode (switch to dig).
    static constexpr int kTagPauseButton = 1;
    static constexpr int kTagDigButtonInFlag = 2;
    static constexpr int kTagHintButton = 3;
    static constexpr int kTagDigButtonInDig = 4;

    // Tags of the popups the HUD opens or looks for (all at the popups' z-order 100).
    static constexpr int kTagPausePopup = 104;
    static constexpr int kTagStartPopup = 107;
    static constexpr int kTagResultPopup = 108;
    // The line after an online mine hit: above the board (50), below the popups (100), and not
    // in the popups' tag range, so it never holds the back key.
    static constexpr int kTagMineHitNotice = 90;
    static constexpr int kZOrderMineHitNotice = 60;
    static constexpr float kMineHitNoticeTime = 2.f;

    static constexpr uint8_t kButtonOpaque = 255;
    static constexpr uint8_t kButtonDimmed = 100;
    // The clock stops reading at 99:59 from this many seconds on.
    static constexpr float kClockLimit = 6000.f;

    // Builds the HUD for the session's mode (online, stage or time attack), stops the music and
    // tells the host which screen is shown. Frames missing from the atlas leave empty sprites.
    static std::unique_ptr<GameUILayer> create();
    // Clears GameScene::_UILayer when it still points here.
    ~GameUILayer() override;
    // The HUD a popup was opened on, or null when the popup's parent is no HUD.
    static GameUILayer* hudOf(const engine::Node& popup);

    void setGameScene(GameScene* scene) { gameScene_ = scene; }
    GameScene* getGameScene() const { return gameScene_; }
    // The node the board rests in (the HUD's child at the board's z-order): its place and scale
    // put the board where the screen's layout wants it.
    void setBoardFrame(engine::Node* frame);
    engine::Node* getBoardFrame() const { return boardFrame_; }

    // --- layout -------------------------------------------------------------------------------
    // Lays the HUD and the board out for a screen of this design size (RoundLayout): the
    // built layout centred, or on a wide screen the bars at the left and the board beside them.
    void onDesignSize(engine::Size design) override;
    const RoundLayout& getLayout() const { return layout_; }

    // --- tool mode ----------------------------------------------------------------------------
    // 0 dig, 1 flag, 2 hint armed.
    Tool getToolMode() const { return toolMode_; }
    // The dig or flag mode a used hint returns to.
    Tool getReturnToolMode() const { return returnToolMode_; }
    // Switch the tool, with its sound; neither works while a hint is armed.
    void setDig();
    void setFlag();
    // Makes the next cell tap a hint: the remembered mode is kept and both bottom buttons dim.
    // Spends nothing; the hint button spends the item before it arms.
    void armHint();
    // After the board used the hint: back to the remembered mode, both bottom buttons opaque.
    void returnFromHint();
    // Opacity 255 (true) or 100 (false) on the tool and hint buttons.
    void bottomButtonEnable(bool enable);
    engine::Sprite* getDigButton() const { return digButton_; }
    engine::Sprite* getHintButton() const { return hintButton_; }
    uint8_t getDigButtonOpacity() const;
    uint8_t getHintButtonOpacity() const;
    int getDigButtonTag() const;
    // The frame the tool button shows for its tag.
    const char* getDigButtonFrame() const;

    // --- counters and lives -------------------------------------------------------------------
    // Own counter: shows `count` (negative too), floats "-1" when it drops below the last shown
    // count (taken as 0 when that was negative), and records `count` in the session as the
    // left-mine and own mine count.
    void setMyMineCount(int count);
    // The number the own counter shows.
    int getMyMineCount() const { return myCounter_.count; }
    // The last shown own count, never below 0.
    int getShownMyMines() const { return myCounter_.shown(); }
    // The same for the opponent's counter, without a session update.
    void setEnemyMineCount(int count);
    int getEnemyMineCount() const { return enemyCounter_.count; }
    int getShownEnemyMines() const { return enemyCounter_.shown(); }

    // A life was lost; `lives` is the number left, 0 to 2, and names the heart that breaks.
    // Other counts are ignored. The own variant records the lives in the session; the enemy's
    // plays the opponent's mine sound and pulses the boom marker (for good at the last life).
    void setMyLifeAnimation(int lives);
    void setEnemyLifeAnimation(int lives);
    // The own lives as last shown, and the opponent's as the session holds them.
    int getMyLives() const;
    int getEnemyLives() const;

    // Shows the zoom indicator for a zoom ratio in 0..1 and fades it out again.
    void setScalePanel(float ratio);

    // --- clock --------------------------------------------------------------------------------
    // End of the start banner: starts the clock unless the round is online.
    void callback_gamestart();
    // A popup covers the round: the clock stops, and in time attack the board is hidden.
    void pauseGame() override;
    // The popup left: the clock runs again (never online) once every cover that paused it has
    // left, so a dialog opened from a popup keeps the clock stopped after that popup closes. The
    // tutorial that opens the early stages starts the clock this way.
    void resumeGame() override;
    // The clock, every frame while it runs.
    void timer(float dt);
    bool isClockRunning() const;
    float getPlayTime() const { return playTime_; }
    // A resumed round's clock goes on from its kept time.
    void setPlayTime(float seconds);
    // "%02d:%02d" of whole minutes and seconds; "99:59" from kClockLimit on.
    static std::string formatPlayTime(float seconds);
    // A best time as "mm:ss.hh"; negative (no best) reads as 0, kClockLimit and more as
    // "99:99.99".
    static std::string formatBestTime(float seconds);

    // --- hints --------------------------------------------------------------------------------
    // Shows the player's hint items (capped at 99) and the buy face when none is left.
    void refreshItemCount();
    // Picks up items granted meanwhile (host messages change the progress, not the HUD).
    void update(float dt) override;

    // --- round end ----------------------------------------------------------------------------
    // Scheduled by the board 1.4 s after a win or a loss: closes the pause menu, stops the clock
    // and stores the clear time (not online), hides the bottom buttons and opens the result
    // popup (once).
    void finishGame(float dt);
    // After a bought continue: the clock runs again (not online), the bottom buttons are opaque
    // and the hint count is re-read.
    void setContinue();
    // The HUD's part of an effect of the round: the counters, a lost life (own or the
    // opponent's), the tool after an online mine hit or a used hint, the zoom indicator, a
    // continue, and at the end of the round the clock stopped at that moment (it stays stopped
    // through the end animation, whatever popup comes and goes). Other effects are not the HUD's.
    void showRoundEffect(const RoundEffect& effect);

    // --- buttons and keys ---------------------------------------------------------------------
    // 1 pause, 2 dig, 3 hint, 4 flag; 0 and other codes do nothing.
    void callback_btn(int code);

    // The back key while no popup is open over the round: the pause menu.
    void onBackKey() override;

    // --- what is on screen (for the board's view and tests) -----------------------------------
    engine::Label* getMyMineLabel() const { return myCounter_.label; }
    engine::Label* getMyMinusLabel() const { return myCounter_.minus; }
    engine::Label* getEnemyMineLabel() const { return enemyCounter_.label; }
    engine::Label* getEnemyMinusLabel() const { return enemyCounter_.minus; }
    engine::Label* getTimerLabel() const { return timerLabel_; }
    RecordNotice* getRecordNotice() const { return recordNotice_; }
    engine::Label* getHintCountLabel() const { return hintCountLabel_; }
    engine::Sprite* getMyHeart(int index) const;
    engine::Sprite* getEnemyHeart(int index) const;
    engine::Sprite* getBoomSprite() const { return boomSprite_; }
    engine::Sprite* getZoomBar() const { return zoomBar_; }
    engine::Sprite* getZoomFill() const { return zoomFill_; }
    engine::Sprite* getZoomKnob() const { return zoomKnob_; }

  private:
    static constexpr int kLives = 3;

    // A mine counter: its label, the "-1" that floats from it, and the count it shows.
    struct MineCounter {
        engine::Label* label = nullptr;
        engine::Label* minus = nullptr;
        int count = 0;
        // The count as last shown, never below 0.
        int shown() const { return count > 0 ? count : 0; }
    };

    GameUILayer();
    void build();
    void buildOnlineBar();
    void buildStageBar();
    void buildTimeAttackBar();
    void buildOfflineCounters();
    // A line under the top bar when the round is of a stage or class not yet open.
    void buildRecordNotice(int mode);
    void buildCommon();
    engine::Sprite* addToBatch(const char* frame, float x, float y, int z, int tag = -1);
    // A part of the bars: a child of the HUD that moves with them when the layout changes.
    template <class T>
    T* addToBars(std::unique_ptr<T> node, int z) {
        T* added = addChild(std::move(node), z);
        bars_.push_back(added);
        return added;
    }
    // Places the bars, the board's frame and the backdrop for the layout.
    void applyLayout(const RoundLayout& layout);
    void addFlag(const char* nationalCode, float x, float y);

    void startClock();
    void stopClock();
    // Adds the counter's label and its hidden "-1" (of size minusSize, in the label's colour).
    void addCounter(MineCounter& counter, std::unique_ptr<engine::Label> label, float minusSize);
    // Shows `count`; floats the "-1" when it is below the count shown before.
    void showMineCount(MineCounter& counter, int count);
    void breakHeart(engine::Sprite* heart);
    void showToolButton();
    void pressHintButton();
    // Takes an armed hint back unused: the item returns to the stock and the tool to what it was.
    void disarmHint();
    // Online: a mine took a life; says so, with the lives left, over the board.
    void showMineHitNotice(int lives);

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    bool isInside(const engine::Sprite& button, const engine::Touch& touch) const;
    // The look of a button no longer under the finger: opaque, except that the bottom buttons
    // stay dimmed while a hint is armed.
    void releaseLook(engine::Sprite& button) const;

    GameScene* gameScene_ = nullptr;
    engine::Node* boardFrame_ = nullptr;
    engine::Sprite* background_ = nullptr;
    // The HUD's children that make up the bars, and the layout they are placed for.
    std::vector<engine::Node*> bars_;
    RoundLayout layout_;
    engine::Size designSize_{RoundLayout::kColumnWidth, 800.f};
    bool online_ = false;
    bool timeAttack_ = false;
    Tool toolMode_ = Tool::Dig;
    Tool returnToolMode_ = Tool::Dig;
    float playTime_ = 0.f;
    // The round has ended and no continue has resumed it: the clock does not run.
    bool roundOver_ = false;
    // Covers (popups, host dialogs) that paused the round and have not resumed it yet.
    int pauseDepth_ = 0;
    // A continue has resumed this round: its time goes into no record.
    bool continued_ = false;
    int myLives_ = kLives;
    MineCounter myCounter_;
    MineCounter enemyCounter_;
    int shownHintCount_ = 0;

    // The three touchable buttons, in address order as the touch walk visits them.
    std::set<engine::Sprite*> buttonSprites_;
    engine::Sprite* pressedButton_ = nullptr;
    int pressedTag_ = 0;

    engine::Node* batch_ = nullptr;
    engine::Sprite* digButton_ = nullptr;
    engine::Sprite* hintButton_ = nullptr;
    engine::Label* hintCountLabel_ = nullptr;
    engine::Label* timerLabel_ = nullptr;
    // "Not recorded" under the top bar, on a round of a stage or class not yet open.
    RecordNotice* recordNotice_ = nullptr;
    std::array<engine::Sprite*, kLives> myHearts_{};
    std::array<engine::Sprite*, kLives> enemyHearts_{};
    engine::Sprite* boomSprite_ = nullptr;
    engine::Sprite* zoomBar_ = nullptr;
    engine::Sprite* zoomFill_ = nullptr;
    engine::Sprite* zoomKnob_ = nullptr;
};
