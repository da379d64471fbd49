// TimeModeScene: the layout of the class buttons, the master's lock and best time, and what each
// button and the back key do.
#include "game/progress/TimeModeScene.h"

#include <cmath>
#include <cstdio>

#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/progress/AlertMasterModePopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/SoundManager.h"

namespace {

constexpr engine::Vec2 kScreenCentre{240, 400};
constexpr engine::Size kScreenSize{480, 800};
constexpr engine::Color3B kBackgroundColor{250, 248, 239};
constexpr engine::Vec2 kPanelCentre{240, 337};
constexpr engine::Size kPanelSize{466, 662};
constexpr engine::Vec2 kBackButton{39, 691};
constexpr engine::Vec2 kTitle{275, 710};
// In the master button's own space, because the lock is added as its child.
constexpr engine::Vec2 kLockInMaster{394, 244};
constexpr int kZButtons = 10;
constexpr int kZLock = 10;
constexpr int kZTime = 15;
constexpr int kBatchCapacity = 29;
constexpr int kMasterClass = 3;

struct ClassButton {
    int tag;
    const char* untimed;  // without a best time
    const char* timed;    // with one
    engine::Vec2 at;
};
// The order is fixed: the row number is also the class number passed to PlayerInfo, and the tags
// rise by one from row to row, which getButton() and the level sum in callback_btn() rely on.
constexpr ClassButton kClasses[] = {
    {TimeModeScene::kTagClassC, "class_c00.png", "class_c01.png", {240, 590}},
    {TimeModeScene::kTagClassB, "class_b00.png", "class_b01.png", {240, 480}},
    {TimeModeScene::kTagClassA, "class_a00.png", "class_a01.png", {240, 370}},
    {TimeModeScene::kTagMaster, "class_master00.png", "class_master01.png", {240, 162}},
};

// The master's best time: which character of "MM:SS.hh" each sprite shows, where, how large.
struct TimeGlyph {
    int character;
    engine::Vec2 at;
    float scale;
};
constexpr TimeGlyph kTimeGlyphs[] = {
    {0, {272, 64}, 1.f}, {1, {290, 64}, 1.f}, {2, {304, 64}, 1.f},  {3, {317, 64}, 1.f},
    {4, {335, 65}, 1.f}, {5, {349, 65}, 1.f}, {6, {360, 63}, 0.8f}, {7, {373, 63}, 0.8f},
};

// Characters 2 and 5 are the separators and have frames of their own; the others are digits. For
// "01:35.50", character 3 gives "num_y3.png". The text must have all eight characters.
std::string glyphFrame(const std::string& text, int character) {
    if (character == 2) return "num_y_colon0.png";
    if (character == 5) return "num_y_colon1.png";
    return std::string("num_y") + text[static_cast<std::size_t>(character)] + ".png";
}

}  // namespace

std::unique_ptr<engine::Scene> TimeModeScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    auto layer = create();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    layer->setScaleX(scale.x);
    layer->setScaleY(scale.y);
    layer->setName("timeMode");
    scene->addChild(std::move(layer));
    return scene;
}

// Touches end in callback_btn(), the same method that focus_ calls for keys, so both kinds of
// input follow the same rules.
TimeModeScene::TimeModeScene() {
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

std::unique_ptr<TimeModeScene> TimeModeScene::create() {
    std::unique_ptr<TimeModeScene> layer(new TimeModeScene());
    layer->build();
    return layer;
}

// Cuts off rather than rounds: 95.5 seconds give minute 1, second 35 and hundredth 50, so
// "01:35.50". The cap keeps the minutes at two digits, and with them the eight characters that
// kTimeGlyphs indexes. Expects zero or more.
std::string TimeModeScene::formatBestTime(float seconds) {
    if (seconds >= kLongestShownTime) return "99:99.99";
    const int minutes = static_cast<int>(seconds / 60);
    const int wholeSeconds = static_cast<int>(std::fmod(seconds, 60.f));
    const int hundredths = static_cast<int>(std::fmod(seconds, 1.f) * 100);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d.%02d", minutes, wholeSeconds, hundredths);
    return text;
}

void TimeModeScene::build() {
    SoundManager::Instance()->playBgm(BGM_LIST::NONE);
    Adapter::getInstance()->send(host_out::kScreenShown);
    PlayerInfo& player = *PlayerInfo::getInstance();

    auto background = engine::Sprite::createWithColor(kBackgroundColor, kScreenSize);
    background->setPosition(kScreenCentre);
    const engine::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    background->setScaleX(bgScale.x);
    background->setScaleY(bgScale.y);
    addChild(std::move(background));
    // When the panel's frame cannot be had, the screen is built without it.
    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("bg_box_9patch.png")) {
        panel->setContentSize(kPanelSize);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(kPanelCentre);
        addChild(std::move(panel));
    }
    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!batch) batch = std::make_unique<engine::Node>();
    batch_ = addChild(std::move(batch));

    // Registers a button under one tag for both touch and keyboard. The title does not go through
    // here, so it can be neither pressed nor focused.
    const auto add = [this](const std::string& frame, engine::Vec2 at, int tag) {
        engine::Sprite* added = batch_->addChild(frameSprite(frame, at), kZButtons, tag);
        buttons_.add(added, tag);
        focus_.add(added, tag);
        return added;
    };
    buttonSprites_[0] = add("button_back.png", kBackButton, kTagBack);
    engine::Sprite* title = batch_->addChild(frameSprite("mastermode.png", kTitle), kZButtons);
    title->setAnchorPoint({0.5f, 1.f});
    // Class i goes to place i + 1, behind the back button at 0. The class count must therefore fit
    // both kClasses and buttonSprites_.
    for (int i = 0; i < PlayerInfo::kTimeAttackClassCount; ++i) {
        const ClassButton& button = kClasses[i];
        // A stored time of zero or less counts as no best time.
        const bool timed = player.getTimeAttackClearTime(i) > 0.f;
        buttonSprites_[static_cast<std::size_t>(i) + 1] =
            add(timed ? button.timed : button.untimed, button.at, button.tag);
    }
    // Has to follow the loop, since getButton() returns null for the master until its sprite is
    // stored. As a child of the button, the lock moves and fades with it.
    if (!player.isTimeAttackMasterLevelOpen()) {
        lock_ =
            getButton(kTagMaster)->addChild(frameSprite("class_lock.png", kLockInMaster), kZLock);
    }
    // A negative time becomes 0, for which addMasterTime() draws nothing and leaves the text
    // empty.
    addMasterTime(std::max(player.getTimeAttackClearTime(kMasterClass), 0.f));
}

// Turns the time into text once, then places one sprite per entry of kTimeGlyphs. The test is
// written as a negation because every comparison with NaN is false, and std::max in build() lets a
// NaN first argument through.
void TimeModeScene::addMasterTime(float seconds) {
    // Also leaves out a time that is no number at all.
    if (!(seconds > 0.f)) return;
    masterTime_ = formatBestTime(seconds);
    std::size_t i = 0;
    for (const TimeGlyph& glyph : kTimeGlyphs) {
        auto sprite = frameSprite(glyphFrame(masterTime_, glyph.character), glyph.at);
        sprite->setScale(glyph.scale);
        timeSprites_[i++] = batch_->addChild(std::move(sprite), kZTime);
    }
}

// Tags count up from the back button: tag 4 minus kTagBack is place 2, class b. The range check
// keeps other tags, such as that of the alert popup, from reading outside the array.
engine::Sprite* TimeModeScene::getButton(int tag) const {
    if (tag < kTagBack || tag > kTagMaster) return nullptr;
    return buttonSprites_[static_cast<std::size_t>(tag - kTagBack)];
}

void TimeModeScene::setTouchObjectOpacity(engine::Node* button, float opacity) {
    buttons_.setTouchObjectOpacity(button, opacity);
}

void TimeModeScene::callback_btn(int tag) {
    // The resting tag stands for no button, so it returns before the click sound.
    if (tag == buttons_.getRestTag()) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (tag) {
        case kTagBack:
            leave();
            break;
        case kTagClassC:
        case kTagClassB:
        case kTagClassA:
            // The tag's distance from class c is the class number: class b gives 4 - 3 = 1, the
            // second time-attack level.
            startClass(GameManager::kFirstTimeAttackLevel + tag - kTagClassC);
            break;
        case kTagMaster:
            // Asks PlayerInfo at the time of the press instead of looking at lock_, which only
            // reflects the state when the screen was built. A locked master opens the alert and
            // leaves the session untouched.
            if (!PlayerInfo::getInstance()->isTimeAttackMasterLevelOpen()) {
                showAlertMasterModePopup();
                break;
            }
            startClass(GameManager::kFirstTimeAttackLevel + kMasterClass);
            break;
        default:
            break;
    }
}

// Sets the mode and the level before asking for the round. Nothing in this class clears starting_
// again, so after one start this layer accepts neither another class nor the way back to the menu.
void TimeModeScene::startClass(int level) {
    // The scene changes between frames; a second press before then must not start twice.
    if (isLeaving()) return;
    starting_ = true;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    GameManager* session = GameManager::getInstance();
    session->setNetwork(false);
    session->setGameMode(GameManager::kTimeAttackMode);
    PlayerInfo::getInstance()->setCurrentLevel(level);
    SceneFlow::goToRound();
}

void TimeModeScene::showAlertMasterModePopup() {
    // A repeated press on the locked master does not stack a second alert on the first.
    if (popup::hasOpenPopup(*this)) return;
    popup::open(*this, AlertMasterModePopup::create(), kTagAlertPopup);
}

// A class that is already starting wins over the menu, so the two scene changes cannot compete.
void TimeModeScene::leave() {
    if (starting_) return;
    menuHandOver_.start([] { gotoMain(0.f); });
}

// Joins both ways out of the screen: starting_ for a round, the hand-over for the menu.
bool TimeModeScene::isLeaving() const {
    return starting_ || menuHandOver_.isUnderway();
}

void TimeModeScene::gotoMain(float) {
    SceneFlow::goToMainMenu();
}

// The focus gets the key first, and the base class sees it only when the focus has no use for it.
bool TimeModeScene::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

// Checked before the sound, so further presses of the back key stay silent once the screen is on
// its way out.
void TimeModeScene::onBackKey() {
    if (isLeaving()) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    leave();
}
