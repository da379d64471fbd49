// MainLayer: the menu's layout, its actions, the achievement sync and the attendance day.
#include "game/shell/MainLayer.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/board/RoundResume.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/hud/AttendancePopup.h"
#include "game/hud/GPlusPopup.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/MoreManager.h"
#include "game/shell/Popup.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SettingPopup.h"
#include "game/storage/SoundManager.h"

namespace {

// The same 480 by 800 layout as the splash; the positions in build() are meant in it.
constexpr engine::Color3B kBackground{250, 248, 239};
constexpr int kBatchCapacity = 29;
constexpr int kBatchZOrder = 10;
constexpr int kBatchTag = 0;
constexpr int kButtonZOrder = 10;
constexpr int kDaysPerYear = 365;
constexpr float kLoopY = 102;
constexpr float kLowLabelY = 28;

void send(int msg) {
    Adapter::getInstance()->send(msg);
}

void analytics(const char* label) {
    Adapter::getInstance()->send(host_out::kAnalytics, "MAINMENU", "SELECT", label);
}

// Numbers are padded to two digits: "button_single" gives button_single00.png up to
// button_single06.png.
std::vector<std::string> loopFrames(const char* prefix) {
    std::vector<std::string> names;
    for (int i = 0; i < MainLayer::kLoopFrames; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix, i);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

std::unique_ptr<engine::Scene> MainLayer::createScene() {
    auto scene = std::make_unique<engine::Scene>();
    auto layer = std::make_unique<MainLayer>();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    layer->setScaleX(scale.x);
    layer->setScaleY(scale.y);
    scene->addChild(std::move(layer));
    return scene;
}

// build() fills the button map and the focus first; only then does the touch listener start.
// Touches and the focus's press both end in callback_btn, so an action is written once for finger,
// mouse and keyboard.
MainLayer::MainLayer() {
    build();
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

// Order matters in places: the batch must exist before the first addFrame(), the language letter
// before the first label, and the buttons are added in the order Tab visits them.
void MainLayer::build() {
    auto background = engine::Sprite::createWithColor(kBackground, {480, 800});
    background->setPosition(240, 400);
    const engine::Vec2 bgScale = SafeareaManager::getInstance()->getBgScale();
    background->setScaleX(bgScale.x);
    background->setScaleY(bgScale.y);
    addChild(std::move(background), 0);

    SoundManager::Instance()->playBgm(BGM_LIST::MAIN_BGM);
    // The sign-in flag it watches is set by host messages.
    scheduleUpdate(engine::FramePace::kWhenStepped);
    send(host_out::kScreenShown);
    GameManager::getInstance()->setNetwork(false);

    std::unique_ptr<engine::Node> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // When the batch's picture cannot be loaded a plain node takes its place, so addFrame() still
    // has a parent and the buttons stay where they are, with their tags.
    if (!batch) batch = std::make_unique<engine::Node>();
    batch_ = addChild(std::move(batch), kBatchZOrder, kBatchTag);
    letter_ = languageLetter(GameManager::getInstance()->getMyLanguageCode());

    addFrame("title.png", {240, 615}, 0, 0);
    engine::Sprite* bar = addFrame("bottombar.png", {240, 0}, 0, 0);
    // Anchored at its lower edge, the bar stands on y 0 instead of being half below the screen.
    bar->setAnchorPoint({0.5f, 0.f});

    addButton(addFrame("button_back.png", {39, 691}, kButtonZOrder, kTagBack), kTagBack);
    addButton(addFrame("button_option.png", {441, 691}, kButtonZOrder, kTagOptions), kTagOptions);

    engine::Sprite* stage = addFrame("button_orange.png", {135, 415}, kButtonZOrder, kTagStagePlay);
    addButton(stage, kTagStagePlay);
    // The back button was added first and would otherwise get the ring on the first arrow or Tab;
    // this puts it on stage play.
    focus_.setStart(stage);
    addLoop(*stage, "button_single");
    addLabel(*stage, "main_stage", kLowLabelY);

    engine::Sprite* time = addFrame("button_orange.png", {345, 415}, kButtonZOrder, kTagTimeAttack);
    addButton(time, kTagTimeAttack);
    addLoop(*time, "button_multi");
    addLabel(*time, "main_masters", kLowLabelY);

    engine::Sprite* online = addFrame("button_orange2.png", {240, 285}, kButtonZOrder, kTagOnline);
    addButton(online, kTagOnline);
    addCentredLabel(*online, "main_multi");

    engine::Sprite* leaders =
        addFrame("button_yellow.png", {345, 205}, kButtonZOrder, kTagLeaderboards);
    addButton(leaders, kTagLeaderboards);
    addCentredLabel(*leaders, "main_leader");

    engine::Sprite* achieve =
        addFrame("button_yellow.png", {135, 205}, kButtonZOrder, kTagAchievements);
    addButton(achieve, kTagAchievements);
    addCentredLabel(*achieve, "main_achieve");

    // This picture is a file of its own, so it goes on the layer and not into the batch. The node
    // tag and the map tag differ here, and callback_btn gets the map tag.
    addButton(addFile("more/moregames.png", {240, 120}, kNodeTagMoreIcon), kTagMoreIcon);
    Adapter::getInstance()->send(host_out::kAnalytics, "RURARERADADE", "VIEW",
                                 "more/moregames.png");
    addButton(addFile("more/more_480.png", {50, 30}, kTagMoreGames), kTagMoreGames);
    addButton(addFrame("bottom_share.png", {180, 30}, kButtonZOrder, kTagShare), kTagShare);

    // One of the two social buttons in the same place, alternating from visit to visit.
    GameManager* session = GameManager::getInstance();
    // An odd index shows the social page, an even one the video channel. Their tags differ, so
    // callback_btn needs no look at the index, which has moved on by the time of a press.
    if (session->getSocialBtnindex() % 2 != 0) {
        addButton(addFrame("bottom_face.png", {310, 30}, kButtonZOrder, kTagSocialPage),
                  kTagSocialPage);
    } else {
        addButton(addFile("res/etc/youtube_480x800.webp", {310, 30}, kTagVideoChannel),
                  kTagVideoChannel);
    }
    // Counted up only after the choice, so the next menu built in this session finds the other
    // parity.
    session->increateSocialBtnIndex();

    addButton(addFrame("bottom_control.png", {445, 30}, kButtonZOrder, kTagPlayServices),
              kTagPlayServices);
}

// Each button goes into both lists with the same tag. A button entered in just one of them would
// answer only to touch or only to the keyboard.
void MainLayer::addButton(engine::Node* node, int tag) {
    buttons_.add(node, tag);
    // The keyboard reaches the buttons in reading order, as they are added.
    focus_.add(node, tag);
}

// The batch owns the sprite; the returned pointer is for adding labels and registering the button.
// A missing frame still gives a sprite, so callers need no null check.
engine::Sprite* MainLayer::addFrame(const char* frame, engine::Vec2 at, int z, int tag) {
    return batch_->addChild(frameSprite(frame, at), z, tag);
}

// Follows the same rule as frameSprite for single files: a blank sprite stands in for a missing
// one, so the result can be used unchecked.
engine::Sprite* MainLayer::addFile(const char* file, engine::Vec2 at, int tag) {
    auto sprite = engine::Sprite::create(file);
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(at);
    return addChild(std::move(sprite), kButtonZOrder, tag);
}

void MainLayer::addLoop(engine::Sprite& button, const char* prefix) {
    std::vector<std::string> frames = loopFrames(prefix);
    // The first frame is the still picture the loop starts from. It is read before the list is
    // moved into the animation, which leaves the list unusable.
    auto picture = frameSprite(frames.front(), {button.getContentSize().width / 2, kLoopY});
    picture->runAction(engine::RepeatForever::create(
        engine::Sprite::createFrameAnimation(std::move(frames), kLoopFrameSeconds)));
    button.addChild(std::move(picture));
}

// The letter appears in both folder and file: with "k", main_stage becomes
// text_k/main_stage_k.png. The label is centred across the button, and y counts from the button's
// lower edge.
void MainLayer::addLabel(engine::Sprite& button, const char* name, float y) {
    const std::string frame = std::string("text_") + letter_ + "/" + name + "_" + letter_ + ".png";
    button.addChild(frameSprite(frame, {button.getContentSize().width / 2, y}));
}

void MainLayer::addCentredLabel(engine::Sprite& button, const char* name) {
    addLabel(button, name, button.getContentSize().height / 2);
}

const char* MainLayer::languageLetter(const char* languageCode) {
    // A string_view must not be built from a null pointer, so a null code is replaced first and
    // ends at "e" like any other language.
    const std::string_view code = languageCode ? languageCode : "";
    if (code == "ko") return "k";
    if (code == "ja") return "j";
    return "e";
}

// tm_year counts from 1900 and tm_yday from 0, so 1 March 2025 gives 125 * 365 + 59 = 45684. The
// number is stored with the progress, so a changed formula would no longer compare with the days
// already saved.
int MainLayer::attendanceDay(const std::tm& local) {
    return local.tm_year * kDaysPerYear + local.tm_yday;
}

// Strictly below: with 45684 stored, day 45684 is not due and 45685 is. A device clock set back
// gives a smaller number and no reward until it passes the stored day.
bool MainLayer::isAttendanceDue(const std::tm& local) {
    return PlayerInfo::getInstance()->getAttendanceDay() < attendanceDay(local);
}

void MainLayer::openMoreGames() {
    if (MoreManager::getInstance()->isMoreViewOk()) {
        SceneFlow::goToMoreGames();
    } else {
        send(host_out::kMoreGames);
    }
}

// Tag 0 leaves before the click sound. Any other tag sounds first, even one the switch does not
// know, which then does nothing more.
void MainLayer::callback_btn(int tag) {
    if (tag == 0) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    GameManager* session = GameManager::getInstance();
    const bool signedIn = session->isGoogleSingIn();
    // Online play, leaderboards and achievements need a sign-in. Without one the press only asks
    // the host for it and the action is dropped, not queued: the player has to press again once
    // signed in.
    if (!signedIn && (tag == kTagOnline || tag == kTagLeaderboards || tag == kTagAchievements)) {
        send(host_out::kSignIn);
        return;
    }
    switch (tag) {
        case kTagBack:
            // The back key can ask again while the question is already there; the check by tag
            // keeps a second dialog from being stacked on the first.
            if (!getChildByTag(kPopupQuitApplication)) {
                popup::open(*this, ChoicePopup::create(kPopupQuitApplication),
                            kPopupQuitApplication);
            }
            return;
        case kTagOptions:
            popup::open(*this, SettingPopup::create(), kPopupSettings);
            return;
        case kTagStagePlay:
            // Network flag and mode are set before the scene change, so whatever the change builds
            // already reads the right values. Time attack below keeps the same order.
            session->setNetwork(false);
            session->setGameMode(GameManager::kStageMode);
            SceneFlow::goToStageList();
            return;
        case kTagTimeAttack:
            session->setNetwork(false);
            session->setGameMode(GameManager::kTimeAttackMode);
            SceneFlow::goToTimeAttack();
            return;
        case kTagOnline: {
            analytics("MAIN_MULTIPLAY");
            // The session is prepared with the stored count of online wins before the host is
            // asked for a match. No scene change happens here; the menu stays after the message.
            session->prepareOnlineGame(PlayerInfo::getInstance()->getNetWinCount());
            send(host_out::kQuickMatch);
            return;
        }
        case kTagLeaderboards:
            analytics("MAIN_LEADERBOARDS");
            send(host_out::kShowLeaderboards);
            return;
        case kTagAchievements:
            analytics("MAIN_ACHIEVEMENTS");
            send(host_out::kShowAchievements);
            return;
        case kTagMoreIcon:
            openMoreGames();
            return;
        // Leads to the same place as the icon above, but only this button is reported to the
        // analytics.
        case kTagMoreGames:
            openMoreGames();
            analytics("MAIN_CALLSHOP");
            return;
        case kTagShare:
            analytics("SHARED");
            send(host_out::kShare);
            return;
        case kTagSocialPage:
            send(host_out::kSocialPage);
            analytics("FACEBOOK");
            return;
        case kTagVideoChannel:
            send(host_out::kVideoChannel);
            return;
        case kTagPlayServices:
            analytics("GOOGLEGAME");
            popup::open(*this, GPlusPopup::create(), kPopupSideBar);
            return;
        default:
            return;
    }
}

// The flag works as a latch: the first step that sees a sign-in sends the achievements, later
// steps do nothing, and a sign-out sets it back so that the next sign-in sends again. It starts
// false in every new menu, so a player who is already signed in has them sent once per visit.
void MainLayer::update(float) {
    const bool signedIn = GameManager::getInstance()->isGoogleSingIn();
    if (!achievementSynced_ && signedIn) {
        PlayerInfo::getInstance()->sendAchievement();
        achievementSynced_ = true;
    } else if (achievementSynced_ && !signedIn) {
        achievementSynced_ = false;
    }
}

// The focus is asked first, and the base class gets only what it did not use, such as Enter before
// the ring is shown or the back key.
bool MainLayer::onKeyReleased(engine::KeyCode key) {
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

// Goes through callback_btn like a touch on the back button, so it sounds the same click and has
// the same guard against a second dialog.
void MainLayer::onBackKey() {
    callback_btn(kTagBack);
}

void MainLayer::onEnter() {
    // The daily reward, on the first visit of each day number.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r answers null when the time cannot be converted; the reward is then skipped and
    // the stored day stays. The day is saved as soon as the popup opens, so coming back to the
    // menu later that day does not open it again.
    if (localtime_r(&now, &local) && isAttendanceDue(local)) {
        popup::open(*this, AttendancePopup::create(), kPopupAttendance);
        PlayerInfo::getInstance()->setAttendanceDay(attendanceDay(local));
    }
    // A round the last run left unfinished, offered once, over everything else.
    if (RoundResume::offerDue()) {
        popup::open(*this, ChoicePopup::create(kPopupResumeRound), kPopupResumeRound);
    }
}

// The music was started in build(), by the constructor, not in onEnter(). It comes back because
// each return to the menu builds a new layer.
void MainLayer::onExit() {
    SoundManager::Instance()->stopBgm();
}
