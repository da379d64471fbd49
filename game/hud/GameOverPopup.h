// GameOverPopup: the result of a round: the stage-clear banner and time, the game-over banner
// with the paid continue offer and a look at the board, the online win or loss with both
// players' final state, and the ways on (menu, retry or rematch, next stage, the tutorial).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/listening_layer.h"
#include "game/hud/RoundResult.h"
#include "game/shell/KeyFocus.h"
#include "game/shell/MenuHandOver.h"

namespace engine {
class Label;
class Sprite;
struct Touch;
}  // namespace engine
class RecordNotice;

class GameScene;

// A child of the HUD at z-order 100, tag 108, opened 1.4 s after the board ended the round. What
// it shows follows from the round's result the HUD hands it and the session's mode and opponent;
// it records the outcome in the progress and sends the cloud document as it builds the result
// panel. Touches are swallowed.
class GameOverPopup : public engine::ListeningLayer {
  public:
    // Button codes (each button's tag).
    static constexpr int kButtonMenu = 1;
    static constexpr int kButtonRetry = 2;
    static constexpr int kButtonNext = 3;
    static constexpr int kButtonHow = 4;
    static constexpr int kButtonContinue = 5;
    static constexpr int kButtonBuy = 6;
    static constexpr int kButtonClose = 7;
    static constexpr int kButtonLook = 8;
    static constexpr int kButtonBackToOffer = 9;

    // The review request opens over the clear of this stage until it has been answered.
    static constexpr int kReviewStage = 25;
    // The game-over banner runs this long before the continue offer replaces it.
    static constexpr float kBannerTime = 1.5f;
    // Clear times from here on read "99:99".
    static constexpr float kClockLimit = 6000.f;

    static std::unique_ptr<GameOverPopup> create(const RoundResult& result);

    // The board of the round, resumed by a granted continue (not owned).
    void setGameScene(GameScene* scene) { gameScene_ = scene; }

    // The action of a button code; 0 does nothing.
    void callback_btn(int code);
    // The scene changes behind the buttons.
    void retryGame();
    static void nextStage(float dt);
    static void gotoMain(float dt);

    // Completes a continue once the host has granted it.
    void update(float dt) override;

    // "%02d:%02d" of whole minutes and seconds; "99:99" from kClockLimit on.
    static std::string formatClearTime(float seconds);

    engine::Node* getResultPanel() const { return resultPanel_; }
    engine::Node* getContinuePanel() const { return continuePanel_; }
    engine::Node* getViewPanel() const { return viewPanel_; }
    // The button of a code on the panels built so far, or nullptr.
    engine::Sprite* getButton(int code) const;
    bool isContinuePending() const { return continuePending_; }
    // The line saying a clear went into no record (continued, or not yet open), or nullptr.
    RecordNotice* getRecordNotice() const { return recordNotice_; }
    bool isRematchRequested() const { return rematchRequested_; }

    // The back key: from the board view back to the offer, from the offer to the result, from
    // the result to the menu.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons of the panel shown, Enter
    // and Space press the focused one.
    bool onKeyReleased(engine::KeyCode key) override;
    const KeyFocus& keyFocus() const { return focus_; }

    const RoundResult& getResult() const { return result_; }

  private:
    explicit GameOverPopup(const RoundResult& result);
    void build();

    // The builders of the displays and panels.
    void createGameoverPanel();
    void createPanel();
    void createViewPanel();
    void createContinuePanel();
    void drawGameOverLabel(engine::Node& target);
    void drawStageClear(engine::Node& batch);
    void drawWin(engine::Node& batch);
    void drawLose(engine::Node& batch);
    void drawTopMenu(engine::Node& batch);
    void drawStageClearButton(engine::Node& panel);
    void drawStageFailButton(engine::Node& panel, bool withContinue);
    void drawMultiButton(engine::Node& panel);

    engine::Node* addPanel();
    engine::Sprite* addButton(engine::Node& panel, const char* frame, engine::Vec2 at, int code);
    static void hide(engine::Node* panel);
    static void show(engine::Node* panel);
    static bool isShown(const engine::Node* panel);

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    bool hits(engine::Node& button, const engine::Touch& touch) const;
    // A released button's opacity: 255, except the rematch button once a rematch was asked.
    void restore(engine::Node& button) const;

    // Every touchable button of every panel, by address, with its code.
    std::map<engine::Node*, int> buttons_;
    // The same buttons in the order Tab goes through them (hidden panels' are passed over).
    KeyFocus focus_{*this, [this](int code, engine::Node*) { callback_btn(code); }};
    engine::Node* pressedButton_ = nullptr;
    int pressedCode_ = 0;
    engine::Sprite* retryButton_ = nullptr;
    RecordNotice* recordNotice_ = nullptr;
    engine::Node* viewPanel_ = nullptr;
    engine::Node* continuePanel_ = nullptr;
    engine::Node* resultPanel_ = nullptr;
    GameScene* gameScene_ = nullptr;
    RoundResult result_;
    bool rematchRequested_ = false;
    bool continuePending_ = false;
    // The menu button, and next after every tenth stage, change the scene this way.
    MenuHandOver menuHandOver_;
};
