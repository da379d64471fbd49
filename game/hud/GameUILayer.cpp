// GameUILayer: building the HUD of each mode, the clock, counters, lives, zoom indicator, tool
// and hint buttons, touch and back-key handling, and the end of the round.
#include "game/hud/GameUILayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/action_instant.h"
#include "engine/actions.h"
#include "engine/event.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/board/BoardView.h"
#include "game/board/GameScene.h"
#include "game/board/RoundEffects.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/FacebookLikePopup.h"
#include "game/hud/FlagSprite.h"
#include "game/hud/GameOverPopup.h"
#include "game/hud/HintPurchasePopup.h"
#include "game/hud/PausePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/RecordNotice.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/shell/PopupType.h"
#include "game/shell/SafeareaManager.h"
#include "game/storage/SoundManager.h"
#include "game/storage/StringUtil.h"

namespace {

// Shows the state of the running round and turns taps on its pause, tool and hint buttons into
// actions. build() asks the session for the mode once and builds only that mode's bar, so later
// methods test the labels and hearts that another mode leaves null. Events of the round enter
// through showRoundEffect(), while a tap travels from onTouchBegan() through onTouchEnded() to
// callback_btn(). Both routes meet in toolMode_, returnToolMode_ and roundOver_. At the end the
// RoundEnded effect freezes the clock, finishGame() opens the result, and setContinue() takes the
// round up again.
constexpr int kMaxShownHints = 99;
constexpr float kTopBarY = 691.f;
constexpr float kZoomTravel = 245.f;
constexpr const char* CLOCK_KEY = "timer";
// The middle of the screen in the built layout, over the board.
constexpr engine::Vec2 kMineHitNoticeAt{240.f, 400.f};

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kNameColour{117, 108, 99, 255};
constexpr engine::Color3B kBackground{250, 248, 239};

// The first frame is the whole heart that buildOnlineBar() places, so the animation starts from
// the picture already on screen.
const std::vector<std::string> HEART_BREAK_FRAMES = {
    "multi_heart.png",   "multi_heart00.png", "multi_heart01.png",
    "multi_heart02.png", "multi_heart03.png", "multi_heart04.png",
};

GameManager& session() {
    return *GameManager::getInstance();
}

void play(SOUND_LIST sound) {
    SoundManager::Instance()->playSound(sound);
}

// The label comes back unattached, so a caller can still change its anchor before handing it to
// addToBars().
std::unique_ptr<engine::Label> makeLabel(const char* text, float size, engine::Vec2 at,
                                         engine::Color4B colour) {
    auto label = engine::Label::createWithSystemFont(text, "", size);
    label->setPosition(at);
    label->setTextColor(colour);
    return label;
}

}  // namespace

GameUILayer::GameUILayer() {
    // The touch is not swallowed: the board's own listener sees every touch as well.
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    touch->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    listenForTouches(std::move(touch));
}

// The constructor only registers the touch listener. The buttons and the hint count exist once
// build() has run, and setDig(), refreshItemCount() and the touch handlers use them without a null
// test.
std::unique_ptr<GameUILayer> GameUILayer::create() {
    std::unique_ptr<GameUILayer> layer(new GameUILayer());
    layer->build();
    return layer;
}

GameUILayer::~GameUILayer() {
    // Cleared only while it still points here: a newer HUD that has already taken the place keeps
    // it.
    if (GameScene::_UILayer == this) GameScene::_UILayer = nullptr;
}

GameUILayer* GameUILayer::hudOf(const engine::Node& popup) {
    // Looks one level up only; a popup without a parent, or under another kind of node, gives
    // nullptr.
    return dynamic_cast<GameUILayer*>(popup.getParent());
}

// --- layout -----------------------------------------------------------------------------------

void GameUILayer::setBoardFrame(engine::Node* frame) {
    // The layout runs again with the last known size, so a frame that arrives after the size was
    // announced is placed at once.
    boardFrame_ = frame;
    onDesignSize(designSize_);
}

void GameUILayer::onDesignSize(engine::Size design) {
    designSize_ = design;
    // Without a board there is no board size or cell size to fit, so the layout is worked out with
    // empty values.
    if (!gameScene_) {
        applyLayout(RoundLayout::forScreen(design, {}, {}, 0.f, 0.f));
        return;
    }
    applyLayout(RoundLayout::forScreen(design, gameScene_->getContentSize(),
                                       BoardView::kRestPosition, gameScene_->getView().cellSize(),
                                       BoardView::kCellFrameSize));
}

void GameUILayer::applyLayout(const RoundLayout& layout) {
    // Bars are moved by the difference from the layout applied before, so applying the same layout
    // twice leaves them in place: a shift going from 10 to 25 moves them by 15, and a repeat by 0.
    // This needs layout_ to be replaced only at the end of the method.
    if (const float shift = layout.barShift - layout_.barShift; shift != 0.f) {
        for (engine::Node* bar : bars_) bar->setPositionX(bar->getPositionX() + shift);
    }
    setPositionX(layout.hudX);
    if (background_) {
        // Worked out from the base scale, not from the current one, so repeated layouts do not
        // multiply up.
        background_->setScaleX(SafeareaManager::getInstance()->getBgScale().x *
                               layout.backdropWidthScale);
    }
    if (boardFrame_) {
        boardFrame_->setPosition(layout.boardFramePosition);
        boardFrame_->setScale(layout.boardFrameScale);
    }
    if (gameScene_) gameScene_->setRestScale(layout.boardFrameScale);
    // A notice still on screen follows the board to its new place.
    if (engine::Node* notice = getChildByTag(kTagMineHitNotice)) {
        notice->setPosition(layout.overBoard(kMineHitNoticeAt));
    }
    layout_ = layout;
}

// --- building ---------------------------------------------------------------------------------

void GameUILayer::build() {
    online_ = session().isNetwork();
    const int mode = session().getGameMode();
    // Online wins over the mode number: a network session is never treated as a race against the
    // clock, whatever mode is stored.
    timeAttack_ = !online_ && mode == GameManager::kTimeAttackMode;
    session().setMyLife(kLives);

    auto background = engine::Sprite::createWithColor(kBackground, {480.f, 800.f});
    background->setPosition(240.f, 400.f);
    const engine::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    background->setScaleX(bgScale.x);
    background->setScaleY(bgScale.y);
    background_ = addChild(std::move(background), 0);

    SoundManager::Instance()->playBgm(BGM_LIST::NONE);
    const char* screen = online_                           ? "SCREEN_MULTI"
                         : mode != GameManager::kStageMode ? "SCREEN_MASTER"
                                                           : "SCREEN_SINGLE";
    Adapter::getInstance()->send(host_out::kScreenName, screen);
    Adapter::getInstance()->send(host_out::kScreenShown);

    // Every atlas sprite of the HUD goes through one batch; without the atlas image the sprites
    // still get a parent so that the HUD's state works the same.
    std::unique_ptr<engine::Node> batch = engine::SpriteBatchNode::create("main.png", 29);
    if (!batch) batch = std::make_unique<engine::Node>();
    batch_ = addToBars(std::move(batch), 10);

    if (online_) {
        buildOnlineBar();
    } else {
        // An offline mode other than time attack gets the stage bar.
        if (mode == GameManager::kTimeAttackMode) {
            buildTimeAttackBar();
        } else {
            buildStageBar();
        }
        buildOfflineCounters();
        buildRecordNotice(mode);
    }
    buildCommon();

    // Comes after buildCommon(), which creates the hint button and the count label written here.
    refreshItemCount();
    // The hint count changes only through taps, host messages or scheduled work.
    scheduleUpdate(engine::FramePace::kWhenStepped);
}

void GameUILayer::buildOnlineBar() {
    addToBatch("top_multi.png", 204.f, kTopBarY, 0);
    addCounter(myCounter_, makeLabel("0", 24.f, {145.f, 688.f}, kBlack), 20.f);
    addCounter(enemyCounter_, makeLabel("0", 24.f, {285.f, 688.f}, kBlack), 24.f);

    // Own hearts run to the right from 22 and the opponent's to the left from 388, so index 1 sits
    // at 43 and at 367. The life setters use the number of lives left as the index, so as lives
    // fall one by one the hearts nearest the middle break first.
    for (int i = 0; i < kLives; ++i) {
        const auto offset = static_cast<float>(21 * i);
        myHearts_[static_cast<size_t>(i)] = addToBatch("multi_heart.png", 22.f + offset, 682.f, 20);
        enemyHearts_[static_cast<size_t>(i)] =
            addToBatch("multi_heart.png", 388.f - offset, 682.f, 20);
    }
    addFlag(session().getMyNationalCode(), 183.f, kTopBarY);
    addFlag(session().getEnemyNationalCode(), 224.f, kTopBarY);

    addToBars(makeLabel("ME", 15.f, {25.f, 698.f}, kNameColour), 20);
    auto enemyName = makeLabel(session().getEnemyName(), 15.f, {395.f, 698.f}, kNameColour);
    // Anchored at its right edge, so a longer name grows to the left, away from the pause button
    // at 439.
    enemyName->setAnchorPoint({1.f, 0.5f});
    addToBars(std::move(enemyName), 20);

    boomSprite_ = addToBatch("multi_boom.png", 260.f, kTopBarY, 20);
    // Invisible until setEnemyLifeAnimation() shows it. Offline the marker is not built, which
    // that method tests for.
    boomSprite_->setOpacity(0);
}

void GameUILayer::buildStageBar() {
    addToBatch("top_single.png", 204.f, kTopBarY, 0);
    const std::string level = std::to_string(PlayerInfo::getInstance()->getCurrentLevel());
    auto stage = makeLabel(level.c_str(), 25.f, {100.f, kTopBarY}, {255, 255, 255, 255});
    // Anchored at its left edge, so a level with more digits grows to the right from 100.
    stage->setAnchorPoint({0.f, 0.5f});
    addToBars(std::move(stage), 15);
}

void GameUILayer::buildTimeAttackBar() {
    addToBatch("top_best.png", 204.f, kTopBarY, 0);
    // Best times are stored by class, counted from the first time attack level, which is class 0.
    const int timeClass =
        PlayerInfo::getInstance()->getCurrentLevel() - GameManager::kFirstTimeAttackLevel;
    const float bestTime = PlayerInfo::getInstance()->getTimeAttackClearTime(timeClass);
    // A class never cleared has no best to show.
    if (bestTime < 0.f) return;
    const std::string best = formatBestTime(bestTime);
    // One sprite per character of "mm:ss.hh"; the hundredths sit lower and smaller.
    struct Place {
        float x;
        float y;
        float scale;
    };
    constexpr std::array<Place, 8> PLACES = {{{90.f, 691.f, 1.f},
                                              {105.f, 691.f, 1.f},
                                              {115.f, 691.f, 1.f},
                                              {125.f, 691.f, 1.f},
                                              {140.f, 691.f, 1.f},
                                              {150.f, 691.f, 1.f},
                                              {158.f, 690.f, 0.8f},
                                              {167.f, 690.f, 0.8f}}};
    // Stops at the shorter of the two. A time of 65.25 s gives "01:05.25", whose eight characters
    // fill the eight places: the colon goes to x 115, the point to 150, and the last two digits to
    // the smaller places.
    for (size_t i = 0; i < PLACES.size() && i < best.size(); ++i) {
        const char c = best[i];
        // The digit itself completes the frame name: '5' gives time_num5.png.
        const std::string frame = c == ':'   ? "time_colon00.png"
                                  : c == '.' ? "time_colon01.png"
                                             : std::string("time_num") + c + ".png";
        engine::Sprite* place = addToBatch(frame.c_str(), PLACES[i].x, PLACES[i].y, 15);
        place->setScale(PLACES[i].scale);
    }
}

void GameUILayer::buildRecordNotice(int mode) {
    PlayerInfo& player = *PlayerInfo::getInstance();
    // An open level gets no notice and leaves recordNotice_ unset. For one not yet open the player
    // learns at the start, not only at the end, that a clear will go into no record.
    if (player.isLevelOpen(mode, player.getCurrentLevel())) return;
    auto notice = RecordNotice::create(RoundRecord::kNotOpen, 15.f);
    // Above the top bar, where neither the board nor a button lies.
    notice->setPosition(240.f, 764.f);
    recordNotice_ = addToBars(std::move(notice), 20);
}

void GameUILayer::buildOfflineCounters() {
    constexpr engine::Color4B kWhite{255, 255, 255, 255};
    auto counter = makeLabel("0", 20.f, {282.f, kTopBarY}, kWhite);
    // Anchored at the right edge, as is the clock below, so the text grows to the left and its end
    // stays put when the number of digits changes.
    counter->setAnchorPoint({1.f, 0.5f});
    addCounter(myCounter_, std::move(counter), 20.f);
    auto clock = makeLabel(formatPlayTime(0.f).c_str(), 20.f, {386.f, kTopBarY}, kWhite);
    clock->setAnchorPoint({1.f, 0.5f});
    timerLabel_ = addToBars(std::move(clock), 20);
}

void GameUILayer::buildCommon() {
    // The zoom indicator is nested: the fill is centred in the bar's coordinates and the knob is
    // placed in the fill's, so moving the bar moves all three. They must be built in this order,
    // as a part is placed by the size of its parent. All start invisible until setScalePanel().
    auto bar = frameSprite("zoom000.png");
    bar->setPosition(240.f, 625.f);
    bar->setOpacity(0);
    zoomBar_ = addToBars(std::move(bar), 55);
    auto fill = frameSprite("zoom001.png");
    const engine::Size barSize = zoomBar_->getContentSize();
    fill->setPosition(barSize.width / 2.f, barSize.height / 2.f);
    fill->setOpacity(0);
    zoomFill_ = zoomBar_->addChild(std::move(fill));
    auto knob = frameSprite("zoom002.png");
    knob->setPosition(knob->getContentSize().width / 2.f, zoomFill_->getContentSize().height / 2.f);
    knob->setOpacity(0);
    zoomKnob_ = zoomFill_->addChild(std::move(knob));

    engine::Sprite* pause = addToBatch("pause.png", 439.f, kTopBarY, 10, kTagPauseButton);
    // The tag of this button is both its state and the code a tap sends. It names the tool in
    // force, not the one a tap will choose: the dig tag leads callback_btn() to setFlag(), and the
    // flag tag to setDig().
    digButton_ = addToBatch("button_dig.png", 310.f, 40.f, 10, kTagDigButtonInDig);
    hintButton_ = addToBatch("button_hint.png", 70.f, 40.f, 10, kTagHintButton);
    buttonSprites_ = {pause, digButton_, hintButton_};
    hintCountLabel_ = addToBars(makeLabel("0", 30.f, {107.f, 28.f}, {255, 255, 255, 255}), 15);
}

void GameUILayer::addCounter(MineCounter& counter, std::unique_ptr<engine::Label> label,
                             float minusSize) {
    // Built first, because it copies the colour from the label, and the label pointer is empty
    // once it has been moved into the bars below.
    auto minus = makeLabel("-1", minusSize, {}, label->getTextColor());
    minus->setOpacity(0);
    counter.label = addToBars(std::move(label), 20);
    counter.minus = addToBars(std::move(minus), 75);
}

engine::Sprite* GameUILayer::addToBatch(const char* frame, float x, float y, int z, int tag) {
    auto sprite = frameSprite(frame);
    sprite->setPosition(x, y);
    return batch_->addChild(std::move(sprite), z, tag);
}

void GameUILayer::addFlag(const char* nationalCode, float x, float y) {
    auto flag = makeFlagSprite(nationalCode);
    // Without a flag sprite for the code the place in the bar simply stays empty.
    if (!flag) return;
    flag->setPosition(x, y);
    addToBars(std::move(flag), 20);
}

// --- tool mode --------------------------------------------------------------------------------

void GameUILayer::setDig() {
    // While a hint is armed the tool cannot change, whether the call comes from a tap or from a
    // ToolToDig effect. The same test guards setFlag().
    if (toolMode_ == Tool::Hint) return;
    play(SOUND_LIST::COMMAND);
    toolMode_ = Tool::Dig;
    // Remembered as well, so that returnFromHint() knows which tool to bring back.
    returnToolMode_ = Tool::Dig;
    // The tag has to change before showToolButton(), which picks the picture from it.
    digButton_->setTag(kTagDigButtonInDig);
    showToolButton();
}

void GameUILayer::setFlag() {
    if (toolMode_ == Tool::Hint) return;
    play(SOUND_LIST::FLAG);
    toolMode_ = Tool::Flag;
    returnToolMode_ = Tool::Flag;
    digButton_->setTag(kTagDigButtonInFlag);
    showToolButton();
}

void GameUILayer::showToolButton() {
    static_cast<void>(digButton_->setSpriteFrame(getDigButtonFrame()));
}

// Leaves returnToolMode_ alone, so the tool used before the hint is not lost. Both bottom buttons
// go dim, yet the hint button still answers: a second tap takes the hint back.
void GameUILayer::armHint() {
    toolMode_ = Tool::Hint;
    bottomButtonEnable(false);
}

// Gives no item back. A HintUsed effect ends here with the item spent, while disarmHint() returns
// it to the stock itself.
void GameUILayer::returnFromHint() {
    toolMode_ = returnToolMode_;
    bottomButtonEnable(true);
}

// Changes the look only. Taps on dimmed buttons still reach callback_btn(), and the methods behind
// it decide from toolMode_ what happens.
void GameUILayer::bottomButtonEnable(bool enable) {
    const uint8_t opacity = enable ? kButtonOpaque : kButtonDimmed;
    digButton_->setOpacity(opacity);
    hintButton_->setOpacity(opacity);
}

uint8_t GameUILayer::getDigButtonOpacity() const {
    return digButton_->getOpacity();
}

uint8_t GameUILayer::getHintButtonOpacity() const {
    return hintButton_->getOpacity();
}

int GameUILayer::getDigButtonTag() const {
    return digButton_->getTag();
}

const char* GameUILayer::getDigButtonFrame() const {
    return getDigButtonTag() == kTagDigButtonInFlag ? "button_flag.png" : "button_dig.png";
}

// --- counters and lives -----------------------------------------------------------------------

void GameUILayer::setMyMineCount(int count) {
    showMineCount(myCounter_, count);
    session().setLeftMine(count);
    session().setMyMineCount(count);
}

void GameUILayer::setEnemyMineCount(int count) {
    showMineCount(enemyCounter_, count);
}

void GameUILayer::showMineCount(MineCounter& counter, int count) {
    // Read before the new count is stored, so that the two can be compared. Going from 10 to 9
    // plays the "-1", going from 10 to 7 plays the same single "-1", and an equal or higher count
    // only changes the text.
    const int previousShown = counter.shown();
    // Stored even when there is no label to show it, since finishGame() takes the mines left from
    // here.
    counter.count = count;
    engine::Label* label = counter.label;
    engine::Label* minus = counter.minus;
    if (!label) return;
    label->setString(std::to_string(count));
    if (count >= previousShown || !minus) return;
    // The "-1" starts just under the counter's centre and sinks by half its height as it fades.
    const engine::Size labelSize = label->getContentSize();
    const float minusHalfHeight = minus->getContentSize().height / 2.f;
    // A second drop during the animation starts it again from the top: without the stop, two moves
    // would pull on the same label.
    minus->stopAllActions();
    minus->setOpacity(255);
    // The offline counter is anchored at its right edge, so half its width to the left is its
    // centre: at x 282 and 24 wide, the "-1" is centred on 270.
    minus->setPosition(label->getPositionX() - labelSize.width / 2.f,
                       label->getPositionY() - labelSize.height / 2.f - minusHalfHeight);
    // The steps follow one another: 0.4 s of sinking at full opacity, then 0.4 s of fading in
    // place.
    minus->runAction(engine::Sequence::create(engine::MoveBy::create(0.4f, {0.f, -minusHalfHeight}),
                                              engine::FadeOut::create(0.4f)));
}

void GameUILayer::setMyLifeAnimation(int lives) {
    // The argument is the number of lives left and also the index of the heart to break: dropping
    // to 1 breaks the heart at index 1. A full count has no lost heart to show and is ignored, as
    // is a negative one.
    if (lives < 0 || lives >= kLives) return;
    breakHeart(myHearts_[static_cast<size_t>(lives)]);
    myLives_ = lives;
    session().setMyLife(lives);
    // The notice tells how many lives remain, so there is none for the last life lost.
    if (lives > 0) showMineHitNotice(lives);
}

void GameUILayer::showMineHitNotice(int lives) {
    // Said while the board still shows the mine that was hit, before it shows itself closed.
    removeChildByTag(kTagMineHitNotice);
    // The number is put in by plain replacement, so the looked-up text never acts as a format
    // string. A text without "%d" is shown unchanged, and a missing text leaves just the number.
    const std::string* format = StringUtil::Instance()->getText("ONLINE_MINE_HIT");
    std::string text = format ? *format : std::string("%d");
    if (const size_t at = text.find("%d"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(lives));
    }
    // The width is fixed at 420 and the height left open, so a long translation wraps. The strip
    // is made afterwards because its height is the label's plus 24.
    auto label = engine::Label::createWithSystemFont(text, "", 22.f, {420.f, 0.f},
                                                     engine::TextHAlignment::Center,
                                                     engine::TextVAlignment::Center);
    label->setTextColor({255, 255, 255, 255});
    auto strip = engine::Sprite::createWithColor(engine::Color3B::kBlack,
                                                 {440.f, label->getContentSize().height + 24.f});
    strip->setOpacity(190);
    strip->setPosition(layout_.overBoard(kMineHitNoticeAt));
    // Lets the label fade together with the strip, as the actions below run on the strip alone.
    strip->setCascadeOpacityEnabled(true);
    label->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
    strip->addChild(std::move(label));
    engine::Sprite* shown = addChild(std::move(strip), kZOrderMineHitNotice, kTagMineHitNotice);
    shown->runAction(engine::Sequence::create(engine::DelayTime::create(kMineHitNoticeTime),
                                              engine::FadeOut::create(0.4f),
                                              engine::RemoveSelf::create()));
}

// Follows the same index rule as the own hearts, but does not write the session: getEnemyLives()
// reads the opponent's count from there.
void GameUILayer::setEnemyLifeAnimation(int lives) {
    if (lives < 0 || lives >= kLives) return;
    play(SOUND_LIST::YOU_BOOM);
    breakHeart(enemyHearts_[static_cast<size_t>(lives)]);
    if (!boomSprite_) return;
    // A loss during the previous flash starts it anew. The scale is set back too, since a stopped
    // pulse can leave the marker anywhere between 1 and 1.1.
    boomSprite_->stopAllActions();
    boomSprite_->setScale(1.f);
    // Each call makes a new action, as the sequences below need a separate one for each beat.
    const auto up = [] { return engine::ScaleTo::create(0.1f, 1.1f); };
    const auto down = [] { return engine::ScaleTo::create(0.1f, 1.f); };
    if (lives > 0) {
        // The fades of zero length act as switches: on, three pulses of 0.2 s, then off after 0.6
        // s.
        boomSprite_->runAction(engine::Sequence::create(engine::FadeIn::create(0.f), up(), down(),
                                                        up(), down(), up(), down(),
                                                        engine::FadeOut::create(0.f)));
    } else {
        // After the opponent's last life the marker keeps pulsing.
        boomSprite_->setOpacity(255);
        boomSprite_->runAction(
            engine::RepeatForever::create(engine::Sequence::create(up(), down())));
    }
}

void GameUILayer::breakHeart(engine::Sprite* heart) {
    // Only the online bar has hearts, so there may be nothing to break.
    if (!heart) return;
    heart->runAction(
        engine::Sequence::create(engine::Sprite::createFrameAnimation(HEART_BREAK_FRAMES, 0.1f),
                                 engine::FadeOut::create(0.f)));
}

int GameUILayer::getMyLives() const {
    return myLives_;
}

int GameUILayer::getEnemyLives() const {
    return session().getEnemyLife();
}

engine::Sprite* GameUILayer::getMyHeart(int index) const {
    return index >= 0 && index < kLives ? myHearts_[static_cast<size_t>(index)] : nullptr;
}

engine::Sprite* GameUILayer::getEnemyHeart(int index) const {
    return index >= 0 && index < kLives ? enemyHearts_[static_cast<size_t>(index)] : nullptr;
}

void GameUILayer::setScalePanel(float ratio) {
    // Keeps the knob on its track for ratios beyond either end.
    ratio = std::clamp(ratio, 0.f, 1.f);
    // Each call stops the running fades and starts from full opacity, so the indicator stays
    // visible during a continuous zoom and fades only after the last change.
    for (engine::Sprite* part : {zoomBar_, zoomFill_, zoomKnob_}) {
        part->stopAllActions();
        part->setOpacity(255);
    }
    zoomBar_->runAction(engine::FadeOut::create(1.5f));
    zoomFill_->runAction(engine::FadeOut::create(1.f));
    zoomKnob_->runAction(engine::FadeOut::create(1.5f));
    // Half the knob's width is its place at ratio 0, the same that buildCommon() gave it. Ratio
    // 0.5 moves its centre 122.5 further to the right.
    zoomKnob_->setPositionX(ratio * kZoomTravel + zoomKnob_->getContentSize().width / 2.f);
}

// --- clock ------------------------------------------------------------------------------------

void GameUILayer::callback_gamestart() {
    // Before this call an offline clock stands still; an online round has no clock to start.
    if (!online_) startClock();
}

void GameUILayer::pauseGame() {
    // Pauses are counted because they can overlap: with two open, closing one brings the depth
    // from 2 to 1 and the clock stays stopped until the other has gone as well.
    ++pauseDepth_;
    stopClock();
    // A race against the clock gives no time to study the board for free.
    if (timeAttack_ && gameScene_) gameScene_->setVisible(false);
}

void GameUILayer::resumeGame() {
    // A resume without a matching pause cannot push the depth below 0, which would upset the pairs
    // that follow.
    if (pauseDepth_ > 0) --pauseDepth_;
    if (pauseDepth_ != 0) return;
    if (gameScene_) gameScene_->setVisible(true);
    if (!online_) startClock();
}

void GameUILayer::startClock() {
    // The time of a finished round is the time of the touch that ended it.
    if (roundOver_) return;
    // With an interval of 0 timer() runs whenever a frame is stepped, and timer() itself asks for
    // the next frame it needs.
    schedule([this](float dt) { timer(dt); }, 0.f, CLOCK_KEY, engine::FramePace::kWhenStepped);
}

void GameUILayer::stopClock() {
    unschedule(CLOCK_KEY);
}

bool GameUILayer::isClockRunning() const {
    // The scheduled task is the only record that the clock runs, so no separate flag has to be
    // kept in step.
    return isScheduled(CLOCK_KEY);
}

void GameUILayer::setPlayTime(float seconds) {
    playTime_ = seconds;
    if (timerLabel_) timerLabel_->setString(formatPlayTime(playTime_));
}

void GameUILayer::timer(float dt) {
    playTime_ += dt;
    if (timerLabel_) timerLabel_->setString(formatPlayTime(playTime_));
    // What the clock shows changes at the next whole second; no frame is needed before that.
    if (playTime_ < kClockLimit) requestFrameIn(std::floor(playTime_) + 1.f - playTime_);
}

std::string GameUILayer::formatPlayTime(float seconds) {
    if (seconds >= kClockLimit) return "99:59";
    // Cuts off fractions and takes negative times as 0: 125.9 s becomes 125 and reads "02:05".
    const int whole = static_cast<int>(std::max(seconds, 0.f));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

std::string GameUILayer::formatBestTime(float seconds) {
    if (seconds >= kClockLimit) return "99:99.99";
    seconds = std::max(seconds, 0.f);
    const int minutes = static_cast<int>(seconds / 60.f);
    const int secondOfMinute = static_cast<int>(std::fmod(seconds, 60.f));
    // Cut off, not rounded, so a best time never reads slower than it was: 65.259 s gives
    // "01:05.25".
    const int hundredths = static_cast<int>((seconds - std::floor(seconds)) * 100.f);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", minutes, secondOfMinute, hundredths);
    return text;
}

// --- hints ------------------------------------------------------------------------------------

void GameUILayer::refreshItemCount() {
    // Holds the true stock, not the capped number on the label. With 120 hints the label reads 99
    // while this stays 120; storing 99 would make update() see a difference on every call.
    shownHintCount_ = PlayerInfo::getInstance()->getHintItem();
    hintCountLabel_->setString(std::to_string(std::min(shownHintCount_, kMaxShownHints)));
    // With an empty stock the button turns into the buy button and the count is hidden.
    const bool any = shownHintCount_ > 0;
    static_cast<void>(hintButton_->setSpriteFrame(any ? "button_hint.png" : "buy_item.png"));
    hintCountLabel_->setOpacity(any ? 255 : 0);
}

void GameUILayer::update(float) {
    // Picks up changes to the stock that did not come through this class, such as a purchase.
    if (PlayerInfo::getInstance()->getHintItem() != shownHintCount_) refreshItemCount();
}

void GameUILayer::disarmHint() {
    // Makes a repeated call harmless: without the test it would add an item that was never spent.
    if (toolMode_ != Tool::Hint) return;
    // Armed but not used: the item goes back to the stock.
    PlayerInfo& player = *PlayerInfo::getInstance();
    player.setHintItem(player.getHintItem() + 1);
    returnFromHint();
    refreshItemCount();
}

void GameUILayer::pressHintButton() {
    if (getChildByTag(kTagResultPopup)) return;
    // Tested before roundOver_, so a hint still armed when the round ends can be taken back until
    // the result opens.
    if (toolMode_ == Tool::Hint) {
        // The button again takes the armed hint back.
        disarmHint();
        return;
    }
    // Once the round has ended the board takes no more touches, so an armed hint could never
    // be used: the item would be lost.
    if (roundOver_) return;
    play(SOUND_LIST::ITEM_USE);
    PlayerInfo& player = *PlayerInfo::getInstance();
    const int items = player.getHintItem();
    if (items < 1) {
        // With no item left: the like offer the first time, the hint shop after that.
        if (player.isFacebookLikePopup()) {
            popup::open(*this, HintPurchasePopup::create(), kPopupHintShop);
        } else {
            popup::open(*this, FacebookLikePopup::create(), kPopupSocialLike);
        }
        return;
    }
    // The item is spent when the hint is armed, not when the board uses it.
    armHint();
    player.setHintItem(items - 1);
    // Arming the last item already shows the buy picture, but the next tap still takes the hint
    // back, because toolMode_ is tested before the stock.
    refreshItemCount();
}

// --- round end --------------------------------------------------------------------------------

void GameUILayer::finishGame(float) {
    // A second call while the result is open does nothing, so an outcome is not recorded twice.
    if (getChildByTag(kTagResultPopup)) return;
    // The popups that pause the round go first (with the questions open on them): leaving the
    // screen they would start the clock again, and left open under the result they would take
    // the back key meant for it.
    for (const int tag :
         {kTagPausePopup, static_cast<int>(kPopupHintShop), static_cast<int>(kPopupSocialLike)}) {
        removeChildByTag(tag);
    }
    if (!online_) {
        stopClock();
        // The time and the continued mark must be in place before the result popup is created,
        // since it records the outcome while building its panel.
        PlayerInfo::getInstance()->setClearTime(playTime_);
        PlayerInfo::getInstance()->setRoundContinued(continued_);
    }
    // Hidden, not removed: setContinue() brings both buttons back through bottomButtonEnable().
    digButton_->setOpacity(0);
    hintButton_->setOpacity(0);
    // The count would float alone where its button was; a continue shows it again.
    hintCountLabel_->setOpacity(0);
    // The popup gets its own copy of the outcome and need not ask the HUD for these values later.
    RoundResult outcome;
    outcome.online = online_;
    outcome.won = session().isWin();
    outcome.ownMineHit = session().isMyDie();
    outcome.minesLeft = myCounter_.count;
    outcome.myLives = myLives_;
    outcome.clearTime = playTime_;
    auto result = GameOverPopup::create(outcome);
    result->setGameScene(gameScene_);
    popup::open(*this, std::move(result), kTagResultPopup);
}

void GameUILayer::setContinue() {
    // Must be cleared before startClock(), which refuses to run while it is set. The clock goes on
    // from the time at which it stopped, and continued_ stays set so that finishGame() can report
    // it.
    roundOver_ = false;
    continued_ = true;
    if (!online_) startClock();
    bottomButtonEnable(true);
    refreshItemCount();
}

// The meaning of effect.a depends on the kind: a mine count for the two counters, the lives left
// for the two life effects. Only Zoom uses the ratio, and kinds not listed are ignored.
void GameUILayer::showRoundEffect(const RoundEffect& effect) {
    using Kind = RoundEffect::Kind;
    switch (effect.kind) {
        case Kind::MyMineCount:
            setMyMineCount(effect.a);
            break;
        case Kind::EnemyMineCount:
            setEnemyMineCount(effect.a);
            break;
        case Kind::MyLifeLost:
            setMyLifeAnimation(effect.a);
            break;
        case Kind::ToolToDig:
            setDig();
            break;
        case Kind::HintUsed:
            returnFromHint();
            break;
        case Kind::RoundEnded:
            // The clock stops at the touch that ended the round, not when the result follows
            // the end animation 1.4 s later: that is the time stored and shown meanwhile.
            stopClock();
            // From here on startClock() does nothing and no new hint can be armed, until a
            // continue clears the flag.
            roundOver_ = true;
            break;
        case Kind::Continued:
            setContinue();
            break;
        case Kind::EnemyLifeLost:
            setEnemyLifeAnimation(effect.a);
            break;
        case Kind::Zoom:
            setScalePanel(effect.ratio);
            break;
        default:
            break;
    }
}

// --- buttons, touches and keys ----------------------------------------------------------------

void GameUILayer::callback_btn(int code) {
    if (code == 0) return;
    play(SOUND_LIST::BUTTON);
    switch (code) {
        case kTagPauseButton:
            // One pause popup at a time, so a second request cannot stack another over it.
            if (!getChildByTag(kTagPausePopup)) {
                popup::open(*this, PausePopup::create(), kTagPausePopup);
            }
            break;
        case kTagDigButtonInFlag:
            setDig();
            break;
        case kTagDigButtonInDig:
            setFlag();
            break;
        case kTagHintButton:
            pressHintButton();
            break;
        default:
            break;
    }
}

void GameUILayer::onBackKey() {
    // An armed hint is taken back before the key pauses the round.
    if (toolMode_ == Tool::Hint) {
        // Played here because this path does not go through callback_btn(), which makes the sound
        // for a tap.
        play(SOUND_LIST::BUTTON);
        disarmHint();
        return;
    }
    callback_btn(kTagPauseButton);
}

bool GameUILayer::isInside(const engine::Sprite& button, const engine::Touch& touch) const {
    const engine::Node* parent = button.getParent();
    // The touch is converted into the space of the button's parent, in which the button's position
    // is given. The test takes that position as the centre and ignores scale, so it suits only
    // centre-anchored buttons at scale 1; the edges count as inside.
    const engine::Vec2 point = (parent ? parent : this)->convertToNodeSpace(touch.getLocation());
    const engine::Vec2 centre = button.getPosition();
    const engine::Size size = button.getContentSize();
    return std::abs(point.x - centre.x) <= size.width / 2.f &&
           std::abs(point.y - centre.y) <= size.height / 2.f;
}

void GameUILayer::releaseLook(engine::Sprite& button) const {
    // While a hint is armed the two bottom buttons stay dim after a release; the pause button
    // always gets its full look back.
    const bool staysDimmed = toolMode_ == Tool::Hint && button.getTag() != kTagPauseButton;
    if (!staysDimmed) button.setOpacity(kButtonOpaque);
}

bool GameUILayer::onTouchBegan(const engine::Touch& touch) {
    for (engine::Sprite* button : buttonSprites_) {
        if (!isInside(*button, touch)) continue;
        // When a second button is pressed before the first was released, the newer one takes over
        // and the earlier one gets its look back.
        if (pressedButton_) releaseLook(*pressedButton_);
        pressedButton_ = button;
        // The code is taken at the press, so a tap does what the button showed then, even if an
        // effect switches the tool before the release.
        pressedTag_ = button->getTag();
        button->setOpacity(kButtonDimmed);
    }
    // Claims the touch even off the buttons; with no press remembered, the two handlers below
    // return at once.
    return true;
}

void GameUILayer::onTouchMoved(const engine::Touch& touch) {
    if (!pressedButton_) return;
    // Sliding off gives the button its look back but keeps the press, so sliding back on and
    // releasing there still counts.
    if (isInside(*pressedButton_, touch)) {
        pressedButton_->setOpacity(kButtonDimmed);
    } else {
        releaseLook(*pressedButton_);
    }
}

void GameUILayer::onTouchEnded(const engine::Touch& touch) {
    if (!pressedButton_) return;
    engine::Sprite* button = pressedButton_;
    const int tag = pressedTag_;
    // The look and the press are reset before the action runs, so that callback_btn() has the last
    // word on the opacity, for example when it arms a hint.
    releaseLook(*button);
    pressedButton_ = nullptr;
    pressedTag_ = 0;
    // A release away from the button cancels the tap.
    if (isInside(*button, touch)) callback_btn(tag);
}
