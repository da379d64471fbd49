// GameOverPopup: the displays of each outcome, the panels of a lost round, the buttons, the
// continue and the back key.
#include "game/hud/GameOverPopup.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/board/GameScene.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/FlagSprite.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/RecordNotice.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/ScreenRect.h"
#include "game/storage/HelpPopup.h"
#include "game/storage/SoundManager.h"

namespace {

// Shows the end of a round and carries out what the player picks next. Wins and online rounds go
// straight to the result panel; an offline loss first plays a banner, whose end calls createPanel
// to build three panels: the continue offer, a see-through view of the board and the results. The
// panels are switched by hide and show, and buttons_ maps every touchable node on them to its
// code. Touches, keys and the back key mostly end in callback_btn. A bought continue arrives
// separately, through update, which resumes the round and removes the popup.
constexpr int kBatchCapacity = 29;
constexpr int kButtonZOrder = 10;
constexpr int kBannerZOrder = 10;
constexpr int kBarZOrder = 20;
constexpr uint8_t kPressed = 100;
constexpr uint8_t kNormal = 255;
constexpr engine::Vec2 kHiddenAt{-800.f, -800.f};
constexpr engine::Size kScreen{480.f, 800.f};
constexpr engine::Vec2 kCentre{240.f, 400.f};
constexpr float kSlideTime = 0.5f;
constexpr float kDropEase = 3.f;
constexpr int kLives = 3;
constexpr float kHeartStep = 21.f;
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kNameColour{117, 108, 99, 255};

GameManager& session() {
    return *GameManager::getInstance();
}

void send(int msg) {
    Adapter::getInstance()->send(msg);
}

void play(SOUND_LIST sound) {
    SoundManager::Instance()->playSound(sound);
}

engine::Sprite* addFrame(engine::Node& parent, const char* frame, engine::Vec2 at, int z) {
    auto sprite = frameSprite(frame);
    sprite->setPosition(at);
    return parent.addChild(std::move(sprite), z);
}

// The returned pointer is only for adjustments such as the anchor; the parent owns the label.
engine::Label* addLabel(engine::Node& parent, const std::string& text, float size, engine::Vec2 at,
                        engine::Color4B colour, int z) {
    auto label = engine::Label::createWithSystemFont(text, "", size);
    label->setPosition(at);
    label->setTextColor(colour);
    return parent.addChild(std::move(label), z);
}

// A full-screen rectangle scaled by the background scale.
engine::Sprite* addScreenRect(engine::Node& parent, engine::Color3B colour, uint8_t opacity) {
    return parent.addChild(ScreenRect::create(colour, opacity), 0);
}

// Slides in from one side to `stop`, waits, and leaves by the other side.
std::unique_ptr<engine::Sequence> crossing(engine::Sprite& sprite, float stopX, float y,
                                           bool fromLeft) {
    const float half = sprite.getContentSize().width / 2;
    // From beyond the screen's edges, which lie outside the design on a wide screen.
    const float screenWidth = engine::Director::getInstance()->getWinSize().width;
    // Half of what the window is wider than the design. With a window 600 wide the margin is 60,
    // so a sprite 200 wide starts at -160 and ends at 640. A window narrower than 480 counts as
    // margin 0.
    const float margin = std::max(screenWidth - kScreen.width, 0.f) / 2;
    const float left = -margin - half;
    const float right = kScreen.width + margin + half;
    // Sets the start place as a side effect, so the returned sequence belongs to this sprite and
    // should be run at once. It lasts 1.5 s: in, wait and out take 0.5 s each.
    sprite.setPosition(fromLeft ? left : right, y);
    return engine::Sequence::create(
        engine::MoveTo::create(kSlideTime, {stopX, y}), engine::DelayTime::create(kSlideTime),
        engine::MoveTo::create(kSlideTime, {fromLeft ? right : left, y}));
}

// Drops from above the top edge to (240, 355).
void drop(engine::Sprite& sprite) {
    sprite.setPosition(240.f, kScreen.height + sprite.getContentSize().height / 2);
    sprite.runAction(
        engine::EaseIn::create(engine::MoveTo::create(kSlideTime, {240.f, 355.f}), kDropEase));
}

}  // namespace

GameOverPopup::GameOverPopup(const RoundResult& result) : result_(result) {
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    // Together with onTouchBegan, which accepts every touch, this keeps the board and the HUD
    // underneath from reacting while the popup is open.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    listenForTouches(std::move(touch));
}

std::unique_ptr<GameOverPopup> GameOverPopup::create(const RoundResult& result) {
    std::unique_ptr<GameOverPopup> popup(new GameOverPopup(result));
    popup->build();
    return popup;
}

void GameOverPopup::build() {
    // Reported here because build runs once per popup, whereas createGameoverPanel may run later,
    // after the banner.
    PlayerInfo::getInstance()->sendRoundPlayed(session().getGameMode(), session().isNetwork(),
                                               session().isWin());
    // Only the offline loss gets the banner and, after it, the continue offer. The other outcomes
    // have no offer and build the result panel immediately.
    if (!result_.online && !result_.won) {
        addScreenRect(*this, engine::Color3B::kWhite, popup::kDimmerOpacity);
        drawGameOverLabel(*this);
    } else {
        createGameoverPanel();
    }
    // Watches for the continue the host grants; its message wakes the loop.
    scheduleUpdate(engine::FramePace::kWhenStepped);
}

std::string GameOverPopup::formatClearTime(float seconds) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up here and never reaches the cast to int.
    if (!(seconds < kClockLimit)) return "99:99";
    // Fractions are cut, not rounded: 75.9 gives 75 and so "01:15". Negative times count as 0.
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

// --- panels -----------------------------------------------------------------------------------

engine::Node* GameOverPopup::addPanel() {
    auto panel = std::make_unique<engine::Node>();
    panel->setContentSize(kScreen);
    return addChild(std::move(panel));
}

// Moving the panel away matters as much as making it invisible: onTouchBegan looks at a button's
// own visible flag, not at its panel's. Parked at -800, a button at (85, 40) is tested at (-715,
// -760), where no touch lands. Null is accepted, as not every outcome has all the panels.
void GameOverPopup::hide(engine::Node* panel) {
    if (!panel) return;
    panel->setVisible(false);
    panel->setPosition(kHiddenAt);
}

// The exact reverse of hide; both the flag and the position must come back, or the panel would be
// visible but untouchable.
void GameOverPopup::show(engine::Node* panel) {
    if (!panel) return;
    panel->setVisible(true);
    panel->setPosition(0.f, 0.f);
}

bool GameOverPopup::isShown(const engine::Node* panel) {
    return panel && panel->isVisible();
}

// Enters the button in both maps, for touch and for keys. A button made without this method has to
// do the same itself, as the buy button does.
engine::Sprite* GameOverPopup::addButton(engine::Node& panel, const char* frame, engine::Vec2 at,
                                         int code) {
    auto sprite = frameSprite(frame);
    sprite->setPosition(at);
    engine::Sprite* button = panel.addChild(std::move(sprite), kButtonZOrder, code);
    buttons_[button] = code;
    focus_.add(button, code);
    return button;
}

// A walk over all entries, since the map is keyed by node. Null means that the current outcome has
// no such button.
engine::Sprite* GameOverPopup::getButton(int code) const {
    for (const auto& [node, value] : buttons_) {
        if (value == code) return dynamic_cast<engine::Sprite*>(node);
    }
    return nullptr;
}

void GameOverPopup::createGameoverPanel() {
    engine::Node* panel = addPanel();
    resultPanel_ = panel;
    addScreenRect(*panel, engine::Color3B::kBlack, popup::kDimmerOpacity);
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // The fallback keeps the panel working without the batch: sprites can hang on a plain node
    // too.
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node& batch = *panel->addChild(std::move(madeBatch), 1);

    const bool online = result_.online;
    const bool win = result_.won;
    // An offline loss draws nothing here, because its banner has already played; it gets only the
    // buttons further down.
    if (online) {
        if (win) {
            send(host_out::kOnlineWinShown);
            drawWin(batch);
        } else {
            drawLose(batch);
        }
    } else if (win) {
        drawStageClear(batch);
    }

    const bool stage = session().getGameMode() == GameManager::kStageMode;
    if (online) {
        drawMultiButton(*panel);
    } else if (win && stage) {
        drawStageClearButton(*panel);
    } else {
        // After a time-attack clear there is no continue offer to go back to.
        drawStageFailButton(*panel, !win);
    }
    // Last on purpose: drawStageClear and drawWin have stored the grade, the time or the win count
    // by now, so the saved state includes this round.
    PlayerInfo::getInstance()->save_cloud();
}

// Runs when the offline loss banner is over. Removing the children ends the life of the nodes that
// buttons_, focus_ and pressedButton_ may point to, so all of them are cleared before anything new
// is built. It finishes with only the continue offer showing; the results wait until the player
// closes it.
void GameOverPopup::createPanel() {
    removeAllChildren();
    buttons_.clear();
    focus_.clear();
    pressedButton_ = nullptr;
    pressedCode_ = 0;
    createViewPanel();
    createContinuePanel();
    createGameoverPanel();
    hide(viewPanel_);
    hide(resultPanel_);
}

void GameOverPopup::createViewPanel() {
    viewPanel_ = addPanel();
    engine::Sprite* area = addScreenRect(*viewPanel_, engine::Color3B::kWhite, 0);
    // The whole screen acts as one button that leads back to the offer. It is left out of focus_,
    // and its opacity must stay 0: the touch methods skip this code, since dimming or restoring it
    // would cover the board in white.
    buttons_[area] = kButtonBackToOffer;
    addFrame(*viewPanel_, "touch.png", {240.f, 45.f}, kButtonZOrder);
}

void GameOverPopup::createContinuePanel() {
    engine::Node* panel = addPanel();
    continuePanel_ = panel;
    addScreenRect(*panel, engine::Color3B::kBlack, popup::kDimmerOpacity);
    // The box is decoration: without its frame the offer still has its texts and buttons.
    if (auto box = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        box->setContentSize({420.f, 400.f});
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(kCentre);
        panel->addChild(std::move(box), 0);
    }
    addFrame(*panel, "mine.png", {225.f, 520.f}, 5);
    engine::Label* left =
        addLabel(*panel, std::to_string(result_.minesLeft), 20.f, {265.f, 520.f}, kBlack, 5);
    // Anchored at its left edge, so a longer number grows away from the mine picture instead of
    // into it.
    left->setAnchorPoint({0.f, 0.5f});
    addFrame(*panel, "continue.png", {240.f, 430.f}, 5);

    // A file of its own and not a frame, which is why addButton can't be used. If it is missing,
    // an empty sprite still carries the price and the code.
    auto buy = engine::Sprite::create("res/ingame/buy.png");
    if (!buy) buy = engine::Sprite::create();
    buy->setPosition(240.f, 320.f);
    engine::Sprite* buyButton = panel->addChild(std::move(buy), kButtonZOrder, kButtonBuy);
    buttons_[buyButton] = kButtonBuy;
    focus_.add(buyButton, kButtonBuy);
    // The price is a child of the button, so its place is given in the button's space, and half
    // the size is the middle.
    const engine::Size buySize = buyButton->getContentSize();
    addLabel(*buyButton, session().getInappPrice(0), 30.f, {buySize.width / 2, buySize.height / 2},
             {255, 255, 255, 255}, 0);

    addButton(*panel, "popup_close.png", {453.f, 605.f}, kButtonClose);
    addButton(*panel, "check.png", {240.f, 45.f}, kButtonLook);
}

// --- displays ---------------------------------------------------------------------------------

void GameOverPopup::drawGameOverLabel(engine::Node& target) {
    std::unique_ptr<engine::Node> madeBatch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!madeBatch) madeBatch = std::make_unique<engine::Node>();
    engine::Node& batch = *target.addChild(std::move(madeBatch), kBannerZOrder);
    engine::Sprite* upper = batch.addChild(frameSprite("gameover00.png"), kBannerZOrder);
    // The two halves cross in opposite directions, the upper one from the left and the lower one
    // from the right, with the same timing.
    upper->runAction(crossing(*upper, 180.f, 395.f, true));
    engine::Sprite* lower = batch.addChild(frameSprite("gameover01.png"), kBannerZOrder);
    // createPanel hangs on the lower half alone, so it runs once, after 1.5 s. Until then no
    // button is registered: touches are swallowed without effect, and the back key goes to the
    // menu.
    lower->runAction(engine::Sequence::create(crossing(*lower, 300.f, 315.f, false),
                                              engine::CallFunc::create([this] { createPanel(); })));
}

void GameOverPopup::drawStageClear(engine::Node& batch) {
    play(SOUND_LIST::S_CLEAR);
    PlayerInfo& player = *PlayerInfo::getInstance();
    const int level = player.getCurrentLevel();
    // Offered only on clearing exactly this stage, and only while the player's flag is unset; the
    // flag is not set here.
    if (level == kReviewStage && !player.isReviewPopup()) {
        popup::open(*this, ChoicePopup::create(kPopupReview), kPopupReview);
    }

    engine::Sprite* upper = batch.addChild(frameSprite("stageclear00.png"), kBannerZOrder);
    upper->runAction(crossing(*upper, 190.f, 435.f, true));
    engine::Sprite* lower = batch.addChild(frameSprite("stageclear01.png"), kBannerZOrder);
    lower->runAction(crossing(*lower, 290.f, 355.f, false));

    // The time stays on screen with the buttons, so the player can read it at leisure.
    addFrame(batch, "stageclear_time.png", {240.f, 275.f}, kBannerZOrder);
    // Added to the popup and not to the batch, which draws from main.png; z-order 15 puts it over
    // the result panel.
    addLabel(*this, formatClearTime(result_.clearTime), 30.f, {253.f, 275.f}, {255, 255, 255, 255},
             15);

    const int mode = session().getGameMode();
    // Asked once, before anything is stored below; the notice and the decision what to save both
    // rest on this one answer.
    const RoundRecord record = player.getRoundRecord(mode);
    // Some results may have no notice, and then recordNotice_ keeps its former value.
    if (auto notice = RecordNotice::create(record, 17.f)) {
        notice->setPosition(240.f, 215.f);
        recordNotice_ = addChild(std::move(notice), 15);
    }
    // The clear is still shown in full, but nothing is saved for it.
    if (record == RoundRecord::kNotOpen) return;
    if (mode == GameManager::kStageMode) {
        // In stage mode each remaining result sets the grade to 1; a time-attack time is stored
        // only when the result is kRecorded, so otherwise the old time stands.
        player.setClearGrade(level, 1);
    } else if (record == RoundRecord::kRecorded) {
        // Time-attack times are indexed from zero: the first time-attack level gives index 0, the
        // next one 1.
        player.setTimeAttackClearTime(level - GameManager::kFirstTimeAttackLevel,
                                      result_.clearTime);
    }
}

void GameOverPopup::drawWin(engine::Node& batch) {
    play(SOUND_LIST::NET_WIN);
    // Must happen before createGameoverPanel reaches save_cloud, or the win would be missing from
    // that save.
    PlayerInfo::getInstance()->setIncreaseWinCount();
    drop(*batch.addChild(frameSprite("win.png"), kBannerZOrder));
    drawTopMenu(batch);
}

void GameOverPopup::drawLose(engine::Node& batch) {
    play(SOUND_LIST::NET_LOSE);
    engine::Sprite* sign = batch.addChild(frameSprite("lose.png"), kBannerZOrder);
    drop(*sign);
    // The heart marks a loss by the player's own mine. As a child of the sign it drops along with
    // it. Its lower edge sits 40 above the sign's middle: a heart 30 high gets its centre at 40 +
    // 15 = 55 above.
    if (result_.ownMineHit) {
        auto heart = frameSprite("lose_heart.png");
        const engine::Size size = sign->getContentSize();
        heart->setPosition(size.width / 2,
                           size.height / 2 + 40.f + heart->getContentSize().height / 2);
        sign->addChild(std::move(heart));
    }
    drawTopMenu(batch);
}

void GameOverPopup::drawTopMenu(engine::Node& batch) {
    // The batch must already hang on a panel, as createGameoverPanel arranges. Frames of main.png
    // go into the batch, labels and flags onto the panel beside it.
    engine::Node& panel = *batch.getParent();
    GameManager& game = session();
    addFrame(batch, "top_multi.png", {240.f, 250.f}, 0);
    addLabel(panel, std::to_string(result_.minesLeft), 24.f, {181.f, 247.f}, kBlack, kBarZOrder);
    addLabel(panel, std::to_string(game.getEnemyMineCount()), 24.f, {321.f, 247.f}, kBlack,
             kBarZOrder);
    // The player's hearts run right from 58 (58, 79, 100) and the opponent's run left from 424
    // (424, 403, 382). With two lives left the player gets the hearts at 58 and 79. A count above
    // three still draws three, and zero or less draws none.
    for (int i = 0; i < kLives; ++i) {
        if (i < result_.myLives) {
            addFrame(batch, "multi_heart.png", {58.f + kHeartStep * i, 241.f}, kBarZOrder);
        }
        if (i < game.getEnemyLife()) {
            addFrame(batch, "multi_heart.png", {424.f - kHeartStep * i, 241.f}, kBarZOrder);
        }
    }
    for (const auto& [code, x] : {std::pair{game.getMyNationalCode(), 219.f},
                                  std::pair{game.getEnemyNationalCode(), 260.f}}) {
        // Null when even the substitute picture is missing; the bar is then drawn without that
        // flag.
        if (auto flag = makeFlagSprite(code)) {
            flag->setPosition(x, 250.f);
            panel.addChild(std::move(flag), kBarZOrder);
        }
    }
    addLabel(panel, "ME", 15.f, {61.f, 257.f}, kNameColour, kBarZOrder);
    engine::Label* enemy =
        addLabel(panel, game.getEnemyName(), 15.f, {431.f, 257.f}, kNameColour, kBarZOrder);
    // Anchored at its right edge, so a long name grows towards the middle and not off the screen.
    enemy->setAnchorPoint({1.f, 0.5f});
    if (game.getEnemyLife() <= 0) {
        engine::Sprite* marker = addFrame(batch, "multi_boom.png", {296.f, 250.f}, kBarZOrder);
        marker->setOpacity(255);
        // Pulses between full size and 1.1 times that, one beat in 0.2 s, as long as the panel
        // exists.
        marker->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.f))));
    }
}

// --- button sets ------------------------------------------------------------------------------

void GameOverPopup::drawStageClearButton(engine::Node& panel) {
    addButton(panel, "button_menu.png", {85.f, 40.f}, kButtonMenu);
    // Each button set stores its retry button, because retryGame and restore treat it apart from
    // the others.
    retryButton_ = addButton(panel, "button_retry.png", {240.f, 40.f}, kButtonRetry);
    // The last stage has none after it.
    if (PlayerInfo::getInstance()->getCurrentLevel() < PlayerInfo::kMaxLevel) {
        addButton(panel, "button_next.png", {395.f, 40.f}, kButtonNext);
    }
}

void GameOverPopup::drawStageFailButton(engine::Node& panel, bool withContinue) {
    addButton(panel, "button_menu.png", {85.f, 40.f}, kButtonMenu);
    addButton(panel, "how.png", {240.f, 40.f}, kButtonHow);
    retryButton_ = addButton(panel, "button_retry.png", {395.f, 40.f}, kButtonRetry);
    // Below the HUD's top bar, so the round's time stays readable beside it.
    if (withContinue) addButton(panel, "button_continue.png", {390.f, 625.f}, kButtonContinue);
}

void GameOverPopup::drawMultiButton(engine::Node& panel) {
    addButton(panel, "button_menu.png", {85.f, 40.f}, kButtonMenu);
    retryButton_ = addButton(panel, "button_retry.png", {395.f, 40.f}, kButtonRetry);
}

// --- actions ----------------------------------------------------------------------------------

void GameOverPopup::callback_btn(int code) {
    // 0 stands for no button, the value pressedCode_ has while nothing is held.
    if (code == 0) return;
    play(SOUND_LIST::BUTTON);
    switch (code) {
        case kButtonMenu:
            // A second press during the hand-over would send kLeaveMatch again. The lambda
            // captures nothing, so it does not need this popup to be alive when it runs.
            if (menuHandOver_.isUnderway()) return;
            if (result_.online) send(host_out::kLeaveMatch);
            menuHandOver_.start([] { gotoMain(0.f); });
            return;
        case kButtonRetry:
            retryGame();
            return;
        case kButtonNext: {
            PlayerInfo& player = *PlayerInfo::getInstance();
            // Within a block of ten the next round starts at once: 9 goes straight to 10. From 10,
            // 20 and so on the way leads through menuHandOver_, and the level is raised only in
            // nextStage, when the hand-over runs it.
            if (player.getCurrentLevel() % 10 != 0) {
                player.setCurrentLevel(player.getCurrentLevel() + 1);
                SceneFlow::goToRound();
                return;
            }
            menuHandOver_.start([] { nextStage(0.f); });
            return;
        }
        case kButtonHow: {
            auto help = HelpPopup::create();
            help->setGameoverPopup();
            popup::open(*this, std::move(help), kPopupHelp);
            return;
        }
        // Only an offline loss has this button, so the continue panel has been built by
        // createPanel.
        case kButtonContinue:
            hide(resultPanel_);
            show(continuePanel_);
            return;
        case kButtonBuy:
            Adapter::getInstance()->send(host_out::kPurchase, host_product::kContinue, 0);
            // A purchase takes effect only in update, after the host has granted it. Until then
            // the offer stays open.
            continuePending_ = true;
            return;
        case kButtonClose:
            hide(continuePanel_);
            show(resultPanel_);
            return;
        case kButtonLook:
            // The view panel is transparent and the continue panel takes its dark cover away with
            // it, so the board can be seen.
            show(viewPanel_);
            hide(continuePanel_);
            return;
        case kButtonBackToOffer:
            hide(viewPanel_);
            show(continuePanel_);
            return;
        default:
            return;
    }
}

// Offline the round restarts at once. Online the popup stays and only asks the host; the request
// goes out once, and the button stays dimmed as a sign of that.
void GameOverPopup::retryGame() {
    if (!result_.online) {
        SceneFlow::goToRound();
        return;
    }
    if (rematchRequested_) return;
    rematchRequested_ = true;
    if (retryButton_) retryButton_->setOpacity(kPressed);
    send(host_out::kRematch);
}

void GameOverPopup::nextStage(float) {
    PlayerInfo& player = *PlayerInfo::getInstance();
    player.setCurrentLevel(player.getCurrentLevel() + 1);
    SceneFlow::goToRound();
}

void GameOverPopup::gotoMain(float) {
    SceneFlow::goToMainMenu();
}

void GameOverPopup::update(float) {
    // Both conditions count: a grant is used only by a popup that asked for it. The grant is then
    // cleared, so one purchase gives one continue and a later popup can't find it still set.
    if (!continuePending_ || !PlayerInfo::getInstance()->isContinueAble()) return;
    PlayerInfo::getInstance()->setContinueAble(false);
    continuePending_ = false;
    // The scene resumes before the popup goes; after removeFromParent no member may be used, as
    // the parent owned this object.
    if (gameScene_) gameScene_->setContinue();
    removeFromParent();
}

// --- touch and keys ---------------------------------------------------------------------------

bool GameOverPopup::hits(engine::Node& button, const engine::Touch& touch) const {
    // A button's box is in its panel's space; the panel lies at its shown or hidden place.
    const engine::Vec2 point = convertToNodeSpace(touch.getLocation());
    engine::Rect box = button.getBoundingBox();
    if (const engine::Node* panel = button.getParent()) {
        // Only the panel's position is added, so this holds for buttons directly on an unscaled,
        // unrotated panel.
        box.origin.x += panel->getPosition().x;
        box.origin.y += panel->getPosition().y;
    }
    return box.containsPoint(point);
}

void GameOverPopup::restore(engine::Node& button) const {
    // The node must be registered, since at() throws for an unknown key; pressedButton_ is taken
    // from buttons_ and cleared together with it.
    if (buttons_.at(&button) == kButtonBackToOffer) return;
    // After a rematch request the retry button remains dimmed, even when a finger is lifted from
    // it.
    const bool keptDim = &button == retryButton_ && rematchRequested_;
    button.setOpacity(keptDim ? kPressed : kNormal);
}

bool GameOverPopup::onTouchBegan(const engine::Touch& touch) {
    engine::Node* hit = nullptr;
    for (const auto& [node, code] : buttons_) {
        // With overlapping buttons the one that the map lists last wins, whatever is drawn on top,
        // so buttons shown together should not overlap.
        if (node->isVisible() && hits(*node, touch)) hit = node;
    }
    // A new touch takes over from one still held: the earlier button gets its look back and will
    // not fire.
    if (pressedButton_) restore(*pressedButton_);
    pressedButton_ = hit;
    pressedCode_ = hit ? buttons_.at(hit) : 0;
    if (hit && pressedCode_ != kButtonBackToOffer) hit->setOpacity(kPressed);
    return true;
}

// Sliding off the button lights it up again and sliding back dims it, which shows whether letting
// go would count.
void GameOverPopup::onTouchMoved(const engine::Touch& touch) {
    if (!pressedButton_) return;
    if (hits(*pressedButton_, touch) && pressedCode_ != kButtonBackToOffer) {
        pressedButton_->setOpacity(kPressed);
    } else {
        restore(*pressedButton_);
    }
}

void GameOverPopup::onTouchEnded(const engine::Touch& touch) {
    if (!pressedButton_) return;
    engine::Node* button = pressedButton_;
    const int code = pressedCode_;
    // The press is forgotten and the button restored and tested before the action runs, because
    // callback_btn may move the panel or leave the scene.
    pressedButton_ = nullptr;
    pressedCode_ = 0;
    restore(*button);
    if (hits(*button, touch)) callback_btn(code);
}

bool GameOverPopup::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

// Steps back one level at a time: from the board view to the offer, from the offer to the results,
// and from there to the menu. The first two steps play the click themselves, as they bypass
// callback_btn.
void GameOverPopup::onBackKey() {
    if (isShown(viewPanel_)) {
        play(SOUND_LIST::BUTTON);
        hide(viewPanel_);
        show(continuePanel_);
    } else if (isShown(continuePanel_)) {
        play(SOUND_LIST::BUTTON);
        hide(continuePanel_);
        show(resultPanel_);
    } else {
        callback_btn(kButtonMenu);
    }
}
