// StageScene: the slots and their path, the scroll arithmetic with its glide and ends, and the
// selection of a stage by touch.
#include "game/progress/StageScene.h"

#include <algorithm>
#include <cmath>

#include "engine/event.h"
#include "engine/nine_slice_sprite.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/host/GameManager.h"
#include "game/hud/SpriteBatchNumber.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/StageUILayer.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/KeyFocus.h"
#include "game/shell/SafeareaManager.h"
#include "game/shell/SceneFlow.h"
#include "game/storage/SoundManager.h"

namespace {

// Shows the stages as a winding path of boxes in a scrolling list, using a fixed set of slots that
// are relabelled as rows pass by. index_ says which stages the slots hold and position_ how far
// the list has moved, from 0 at the start down to kEndPosition. Touches, the wheel and keys move
// the slots or set velocity_; update then carries on the glide, corrects index_ and stops at the
// ends. Code that moves the slots therefore relies on a following update to relabel them. Touch
// and key selection both end in startStage, which sets up the session and changes the scene.
constexpr std::array<float, 8> kColumns{75, 185, 295, 405, 405, 295, 185, 75};
constexpr int kStagesPerRow = 4;
// Two rows of four make one full winding of the path, after which the columns repeat, so one slot
// in eight carries the lines for both rows.
constexpr int kLineSlotEvery = 8;
// Slot i shows stage i + 4m - kSlotStageShift.
constexpr int kSlotStageShift = 31;
// Slot i is drawn at (i / 4) * 140 + kSlotBaseY + offset.
constexpr float kSlotBaseY = 70.f - 560.f;
// At and above this clear level the list opens at its end.
constexpr int kEndClearLevel = 980;
constexpr float kOpeningOffset = 70.f;
constexpr float kEndOffset = -20.f;
constexpr int kBatchCapacity = 600;
constexpr float kScreenWidth = 480.f;

constexpr engine::Vec2 kPanelCentre{240, 337};
constexpr engine::Vec2 kNumberShift{0, 11};
constexpr engine::Vec2 kLockShift{-32, 32};
constexpr engine::Vec2 kClearTagShift{0, -25};
constexpr engine::Vec2 kTutorialShift{0, 34};
constexpr float kDigitWidth = 21.f;
constexpr float kDigitHeight = 31.f;

constexpr int kZLine = 0;
// In the list, over the batch of boxes.
constexpr int kZFocusRing = 2;
constexpr int kZBox = 10;
constexpr int kZClearTag = 15;
constexpr int kZTutorial = 15;
constexpr int kZLock = 20;
constexpr int kZNumberNode = 30;
constexpr int kZDigits = 150;

// Four digits at the full width reach over the box's border: they are drawn smaller and closer.
constexpr std::size_t kNarrowDigits = 4;
constexpr float kNarrowScale = 0.8f;

// Pulls the digits toward the number's centre by the scale factor: with the centre at 100, a digit
// at 130 moves to 124. It starts from where the digits stand, so a second call on the same layout
// would pull them in further.
void fitDigits(SpriteBatchNumber& number) {
    const std::vector<engine::Sprite*>& digits = number.getDigitSprites();
    if (digits.size() < kNarrowDigits) return;
    const float centreX = number.getNumPosition().x;
    for (engine::Sprite* digit : digits) {
        digit->setScale(kNarrowScale);
        digit->setPositionX(centreX + (digit->getPositionX() - centreX) * kNarrowScale);
    }
}

bool isStage(int stage) {
    return stage >= 1 && stage <= PlayerInfo::kMaxLevel;
}

// A rectangle of the box's content size centred on its position.
engine::Rect centredRect(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    const engine::Vec2 at = node.getPosition();
    return {at.x - size.width / 2, at.y - size.height / 2, size.width, size.height};
}

}  // namespace

std::unique_ptr<engine::Scene> StageScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    auto frame = StageUILayer::create();
    const engine::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
    frame->setScaleX(scale.x);
    frame->setScaleY(scale.y);
    frame->setName("stageFrame");
    // The list is a child of the frame, so it shares the frame's safe-area scale, and startStage
    // can find the frame through getParent.
    frame->addChild(create(), kZOrderInFrame)->setName("stageList");
    scene->addChild(std::move(frame));
    return scene;
}

std::unique_ptr<StageScene> StageScene::create() {
    std::unique_ptr<StageScene> list(new StageScene());
    list->build();
    return list;
}

StageScene::StageScene() {
    setColor4B({0, 0, 0, 0});
    setContentSize({kListArea.size.width, kListArea.size.height});
}

void StageScene::build() {
    clearLevel_ = PlayerInfo::getInstance()->getClearLevel();
    // Opens near the player's progress: a clear level of 10 gives kFirstIndex + 2, as 10 / 4 is 2.
    // Near the end the index is fixed at the last one.
    index_ = clearLevel_ < kEndClearLevel ? clearLevel_ / kStagesPerRow + kFirstIndex : kLastIndex;
    float offset = kOpeningOffset;
    // The first row opens exactly at the start and the last stages at the end offset; in between
    // the list opens half a row further back. A clear level of 10 gives a position of -2 * 140 +
    // 70 = -210.
    if (clearLevel_ < kStagesPerRow) offset = 0.f;
    if (clearLevel_ >= kEndClearLevel + kStagesPerRow) offset = kEndOffset;
    position_ = (kFirstIndex - index_) * kRowHeight + offset;
    columns_ = kColumns;
    // kColumns holds the layout for even indexes. Starting from the right one matters, because
    // update afterwards only flips the columns at each index change.
    if (index_ % 2 == 1) mirrorColumns();

    SoundManager::Instance()->playBgm(BGM_LIST::NONE);
    // Every frame only while the list glides: at rest it only watches for what touches change.
    scheduleUpdate(engine::FramePace::kWhenStepped);

    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("bg_box_9patch.png")) {
        panel->setContentSize(kListArea.size);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(kPanelCentre);
        addChild(std::move(panel));
    }
    std::unique_ptr<engine::SpriteBatchNode> batch =
        engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    if (!batch) return;
    batch_ = addChild(std::move(batch), 1);
    // Created before the slots, because building the slot of stage 1 makes it visible.
    tutorial_ = batch_->addChild(frameSprite("tutorial.png"), kZTutorial);
    tutorial_->setVisible(false);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        buildSlot(items_[static_cast<std::size_t>(slot)], slot);
    }
    // buildSlot creates and labels the sprites but gives them no place; this call positions them
    // and sets the box frames and numbers.
    resetScrollPosition(offset);

    // The list is drawn only inside its area.
    setDrawSteps(
        [this](engine::Renderer& renderer) {
            // The clip in force is kept and put back after the list is drawn, so nodes drawn later
            // are not cut to the list's area.
            outerClip_ = renderer.getClipRect();
            renderer.setClipRect(getNodeToWorldTransform().apply(kListArea));
        },
        [this](engine::Renderer& renderer) { renderer.setClipRect(outerClip_); });
}

void StageScene::buildSlot(Item& item, int slot) {
    const auto add = [this](const char* frame, int z) -> engine::Sprite* {
        // The batch owns the sprites; the slot keeps plain pointers to them.
        return batch_->addChild(frameSprite(frame), z);
    };
    item.box = add("box_gray.png", kZBox);
    item.lock = add("lock.png", kZLock);
    item.clearTag = add("clear_tag.png", kZClearTag);
    item.number = addChild(
        SpriteBatchNumber::create(0, 0, 0, kDigitWidth, kDigitHeight, kZDigits, "num", batch_),
        kZNumberNode);
    if (slot % kLineSlotEvery == 0) {
        item.lines = {add("line_v.png", kZLine), add("line_h.png", kZLine),
                      add("line_v.png", kZLine), add("line_h.png", kZLine)};
    }
    // Slots before stage 1 or after stage 1000 still get a number, even a negative one, but are
    // hidden. Their number is needed because a hidden slot may carry lines of a visible row.
    item.stage = slot + kStagesPerRow * index_ - kSlotStageShift;
    if (isStage(item.stage)) {
        showButton(&item, item.stage);
    } else {
        hideButton(&item, item.stage);
    }
}

void StageScene::mirrorColumns() {
    // Moving on by one index shifts a stage down four slots, into the other row of the pattern.
    // Mirroring cancels that: a stage in slot 4 at x 405 goes to slot 0, whose 75 has become 405,
    // so no box jumps sideways.
    for (float& x : columns_) x = kScreenWidth - x;
}

float StageScene::columnOf(int slot) const {
    return columns_[static_cast<std::size_t>(slot % kLineSlotEvery)];
}

const StageScene::Item* StageScene::findStage(int stage) const {
    // The inverse of the numbering in resetScrollPosition: with index 8, stage 5 is in slot 4, and
    // slot 4 gives 4 + 32 - 31 = 5. Stages outside the current slots give nullptr.
    const int slot = stage - kStagesPerRow * index_ + kSlotStageShift;
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return &items_[static_cast<std::size_t>(slot)];
}

// Rebuilds all slots from index_ and the given offset: number, box frame, visibility and place. It
// does not touch position_, so the caller has to pass an offset that agrees with it.
void StageScene::resetScrollPosition(float offset, bool) {
    if (!batch_) return;
    // The start of the list stops any glide.
    if (index_ == kFirstIndex) velocity_ = 0.f;
    bool showsFirstStage = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Item& item = items_[static_cast<std::size_t>(slot)];
        const int stage = slot + kStagesPerRow * index_ - kSlotStageShift;
        // Set before setPosition, which reads it to attach the tutorial mark to stage 1.
        item.stage = stage;
        item.number->setNum(stage);
        fitDigits(*item.number);
        static_cast<void>(
            item.box->setSpriteFrame(isOpen(stage) ? "box_orange.png" : "box_gray.png"));
        item.clearTag->setVisible(stage <= clearLevel_);
        setPosition(&item, slot,
                    static_cast<float>(slot / kStagesPerRow) * kRowHeight + kSlotBaseY + offset);
        if (isStage(stage)) {
            showButton(&item, stage);
        } else {
            hideButton(&item, stage);
        }
        showsFirstStage = showsFirstStage || stage == 1;
    }
    // showButton only ever turns the mark on, so it is turned off here once no slot holds stage 1.
    if (tutorial_ && !showsFirstStage) tutorial_->setVisible(false);
}

void StageScene::setPosition(Item* item, int slot, float y) {
    const engine::Vec2 at{columnOf(slot), y};
    item->box->setPosition(at);
    item->number->setPositionNum(at + kNumberShift);
    item->lock->setPosition(at + kLockShift);
    item->clearTag->setPosition(at + kClearTagShift);
    if (item->lines[0]) {
        // The carrier slot sits in the first column, so the path turns at its x below it and at
        // the mirrored x above it: 75 and 405, or the reverse after mirroring.
        const float turnX = columns_[0];
        item->lines[0]->setPosition(turnX, y - kRowHeight / 2);
        item->lines[1]->setPosition(kScreenWidth / 2, y);
        item->lines[2]->setPosition(kScreenWidth - turnX, y + kRowHeight / 2);
        item->lines[3]->setPosition(kScreenWidth / 2, y + kRowHeight);
    }
    if (item->stage == 1 && tutorial_) tutorial_->setPosition(at + kTutorialShift);
}

void StageScene::showButton(Item* item, int stage) {
    item->box->setVisible(true);
    item->number->setVisibleNum(true);
    item->lock->setVisible(!isOpen(stage));
    item->clearTag->setVisible(stage <= clearLevel_);
    showLines(*item, stage);
    if (stage == 1 && tutorial_) tutorial_->setVisible(true);
}

void StageScene::hideButton(Item* item, int stage) {
    item->box->setVisible(false);
    item->number->setVisibleNum(false);
    item->lock->setVisible(false);
    item->clearTag->setVisible(false);
    // A touch held on a box that becomes hidden must not start a stage when it is released.
    if (item->box == selected_) buttonTouchCancel();
    showLines(*item, stage);
}

void StageScene::showLines(const Item& item, int stage) {
    if (!item.lines[0]) return;
    // Each line shows while the rows it runs through or joins are stages, so the path starts at
    // stage 1 and ends at the row of stage 1000, also where its carrier slot is hidden.
    const int above = stage + kStagesPerRow;
    // A carrier at stage 1 hides this line, since -3 is no stage, and shows the other three. A
    // carrier at 997 shows this one and its own row, but not the two that lead to 1001.
    item.lines[0]->setVisible(isStage(stage) && isStage(stage - kStagesPerRow));
    item.lines[1]->setVisible(isStage(stage));
    item.lines[2]->setVisible(isStage(stage) && isStage(above));
    item.lines[3]->setVisible(isStage(above));
}

void StageScene::moveSlots(float dy) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Item& item = items_[static_cast<std::size_t>(slot)];
        // Only heights and position_ change here. The slots keep their stages until update finds
        // that a row was crossed.
        setPosition(&item, slot, item.box->getPositionY() + dy);
    }
    position_ += dy;
}

// The order matters: the glide moves the slots first, then the far end is enforced, then index_
// follows the position, then the start is enforced. The focus ring is placed last, when the boxes
// have their final places.
void StageScene::update(float) {
    if (!batch_) return;
    if (velocity_ != 0.f) {
        moveSlots(velocity_);
        // The velocity is a distance per frame, not per second, and shrinks by a fixed factor;
        // under one unit it is cut to zero so that the glide ends.
        velocity_ *= kGlideFactor;
        if (std::fabs(velocity_) < 1.f) velocity_ = 0.f;
    }
    if (position_ < kEndPosition) {
        // The end stops a glide at once.
        position_ = kEndPosition;
        velocity_ = 0.f;
        resetScrollPosition(kEndOffset);
    }
    const int before = index_;
    // A loop, because one move may cross several rows. From kFirstIndex a position of -150 passes
    // -140 and raises the index once; the next step would need -280.
    while (position_ <= (kFirstIndex - index_) * kRowHeight - kRowHeight && index_ < kLastIndex) {
        ++index_;
        mirrorColumns();
    }
    // Going back needs a full row more than going forward: an index reached at -280 is left again
    // only at -140. The overlap keeps small movements around a row's edge from relabelling the
    // slots back and forth.
    while (position_ >= (kFirstIndex + 1 - index_) * kRowHeight && index_ > kFirstIndex) {
        --index_;
        mirrorColumns();
    }
    if (index_ != before) resetScrollPosition(getOffset());
    // A position above 0 has already brought index_ down to kFirstIndex in the loop above, so this
    // reset stops the glide as well.
    if (position_ > 0.f) {
        position_ = 0.f;
        resetScrollPosition(0.f);
    }
    placeFocusRing();
    scheduleUpdate(velocity_ != 0.f ? engine::FramePace::kEveryFrame
                                    : engine::FramePace::kWhenStepped);
}

void StageScene::scrollControl() {
    // The first move after a touch begins has no previous point and gives 0, so the list does not
    // jump by the distance already used up by the tap tolerance. Later moves give the change in y,
    // and the last one remains in velocity_ as the glide after release.
    velocity_ = previous_ && current_ ? current_->y - previous_->y : 0.f;
    previous_ = current_;
    // Pushing beyond either end is refused here, before the slots move, while a move back from the
    // end passes.
    if ((position_ >= 0.f && velocity_ > 0.f) || (position_ <= kEndPosition && velocity_ < 0.f)) {
        velocity_ = 0.f;
        return;
    }
    moveSlots(velocity_);
}

void StageScene::scrollByWheel(float notches) {
    // Notches are added to the running velocity, so quick turns build up speed. Nothing moves
    // here; update does that.
    const float velocity = velocity_ - notches * kWheelSpeed;
    if ((position_ >= 0.f && velocity > 0.f) || (position_ <= kEndPosition && velocity < 0.f)) {
        velocity_ = 0.f;
        return;
    }
    velocity_ = velocity;
}

bool StageScene::checkTouchArea(engine::Vec2 point) const {
    // The point is taken into the list's own space, so the test holds under the frame's scale.
    return kListArea.containsPoint(convertToNodeSpace(point));
}

void StageScene::select(engine::Sprite* box) {
    selected_ = box;
    if (box) box->setColor(kSelectedTint);
}

void StageScene::buttonTouchCancel() {
    if (selected_) selected_->setColor(engine::Color3B::kWhite);
    selected_ = nullptr;
}

bool StageScene::onTouchBegan(const engine::Touch& touch) {
    moving_ = false;
    previous_.reset();
    // Touching the screen stops a running glide, also outside the list's area.
    velocity_ = 0.f;
    start_ = touch.getLocation();
    current_ = start_;
    if (!checkTouchArea(touch.getLocation())) return true;
    buttonTouchCancel();
    const engine::Vec2 point =
        batch_ ? batch_->convertToNodeSpace(touch.getLocation()) : engine::Vec2{};
    for (const Item& item : items_) {
        // Locked and hidden boxes cannot be selected, so onTouchEnded only has to deal with stages
        // that may be started.
        if (!item.box || !item.box->isVisible() || !isOpen(item.stage)) continue;
        if (item.box->getBoundingBox().containsPoint(point)) {
            select(item.box);
            break;
        }
    }
    return true;
}

void StageScene::onTouchMoved(const engine::Touch& touch) {
    current_ = touch.getLocation();
    if (!checkTouchArea(touch.getLocation())) {
        buttonTouchCancel();
        return;
    }
    // Small shakes of a finger still count as a tap. Once the tolerance is passed, moving_ stays
    // set until the next touch, so returning to the starting point does not bring the selection
    // back.
    if (!moving_ && start_ && touch.getLocation().distance(*start_) <= kTapTolerance) return;
    moving_ = true;
    buttonTouchCancel();
    scrollControl();
}

void StageScene::onTouchEnded(const engine::Touch& touch) {
    start_.reset();
    current_.reset();
    previous_.reset();
    // Copied first, because buttonTouchCancel clears selected_ while taking the tint off the box.
    // velocity_ is left alone, which lets a drag turn into a glide.
    engine::Sprite* box = selected_;
    if (!box) return;
    buttonTouchCancel();
    const engine::Vec2 point = batch_->convertToNodeSpace(touch.getLocation());
    // The box has to be under the finger at release too; sliding off it drops the tap.
    if (!centredRect(*box).containsPoint(point)) return;
    for (const Item& item : items_) {
        if (item.box == box) {
            startStage(item.stage);
            return;
        }
    }
}

void StageScene::startStage(int stage) {
    // The scene changes between frames; a second touch before then must not start twice. Once
    // the frame is leaving for the menu (host message 45 is out) no stage starts either.
    if (starting_) return;
    const auto* frame = dynamic_cast<const StageUILayer*>(getParent());
    if (frame && frame->isLeaving()) return;
    // Set only after the check for leaving, so a refused start does not block a later one.
    starting_ = true;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    GameManager* session = GameManager::getInstance();
    session->setNetwork(false);
    session->setGameMode(GameManager::kStageMode);
    // Mode and level are in place before the scene change is asked for.
    PlayerInfo::getInstance()->setCurrentLevel(stage);
    SceneFlow::goToRound();
}

int StageScene::neighbour(int stage, int rows, float side) const {
    const Item* from = findStage(stage);
    if (!from) return 0;
    const float x = from->box->getPositionX();
    // Stages 1 to 4 are row 0. A row before the first or after the last is not refused here; its
    // numbers fail isStage in the loop and the result stays 0.
    const int row = (stage - 1) / kStagesPerRow + rows;
    int best = 0;
    float bestDistance = 0;
    for (int s = row * kStagesPerRow + 1; s <= (row + 1) * kStagesPerRow; ++s) {
        const Item* item = findStage(s);
        if (s == stage || !isStage(s) || !item) continue;
        const float dx = item->box->getPositionX() - x;
        // Left and right look at the place on the screen, not at the number, because the path
        // reverses in each row: right of stage 6 at x 295 is stage 5 at 405.
        if (side != 0 && dx * side <= 0) continue;
        // For up and down the nearest column wins: above stage 2 at x 185 is stage 7, also at 185.
        if (best == 0 || std::fabs(dx) < bestDistance) {
            best = s;
            bestDistance = std::fabs(dx);
        }
    }
    return best;
}

bool StageScene::onKey(engine::KeyCode key) {
    if (KeyFocus::isPressKey(key)) {
        // Without a focused stage the key is reported as not used. On a locked stage it is used up
        // but starts nothing.
        if (focusedStage_ == 0) return false;
        if (isOpen(focusedStage_)) startStage(focusedStage_);
        return true;
    }
    if (!KeyFocus::isMoveKey(key)) return false;
    int next = focusedStage_;
    if (focusedStage_ == 0) {
        // The first move key only brings up the focus, on the stage after the clear level, or on
        // stage 1000 when all are cleared.
        next = std::min(clearLevel_ + 1, PlayerInfo::kMaxLevel);
    } else if (key == engine::KeyCode::Left || key == engine::KeyCode::Right) {
        next = neighbour(focusedStage_, 0, key == engine::KeyCode::Left ? -1.f : 1.f);
    } else if (key == engine::KeyCode::Up || key == engine::KeyCode::Down) {
        next = neighbour(focusedStage_, key == engine::KeyCode::Up ? 1 : -1, 0.f);
    } else {
        next = focusedStage_ + (key == engine::KeyCode::Tab ? 1 : -1);
    }
    // A result of 0 from neighbour, or a step past stage 1 or 1000, leaves the focus where it is.
    if (isStage(next)) focusedStage_ = next;
    showFocus();
    return true;
}

void StageScene::showFocus() {
    const Item* item = findStage(focusedStage_);
    if (!item || !batch_) return;
    // Keep the focused box a row's height inside the list's edges.
    const float low = kListArea.getMinY() + kRowHeight / 2;
    const float high = kListArea.getMaxY() - kRowHeight / 2;
    const float y = item->box->getPositionY();
    float dy = y < low ? low - y : y > high ? high - y : 0.f;
    // Not past either end of the list.
    dy = std::clamp(dy, kEndPosition - position_, -position_);
    if (dy != 0.f) {
        velocity_ = 0.f;
        moveSlots(dy);
        // Relabels the slots at once, so the next key finds its neighbours in the new slots
        // without waiting for a frame.
        update(0.f);
    }
    placeFocusRing();
}

void StageScene::placeFocusRing() {
    if (focusedStage_ == 0) return;
    if (!focusRing_) {
        // Made at the first use of the keys, so a player who only touches never gets a ring. If
        // none can be made, the next call tries again.
        auto ring = KeyFocus::makeRing();
        if (!ring) return;
        focusRing_ = addChild(std::move(ring), kZFocusRing);
    }
    const Item* item = findStage(focusedStage_);
    if (item && item->box->isVisible()) {
        KeyFocus::placeRing(*focusRing_, *this, *item->box);
    } else {
        // The focused stage may have scrolled out of the slots; the ring is hidden, but the focus
        // itself is kept.
        focusRing_->setVisible(false);
    }
}

void StageScene::onEnter() {
    auto touch = std::make_unique<engine::EventListenerTouchOneByOne>();
    // The frame below hears the touches too.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touch->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    touchListener_ = addEventListener(std::move(touch));

    // The wheel scrolls the list wherever the pointer is, so it never turns into a pinch whose
    // touches could select a stage.
    auto wheel = std::make_unique<engine::EventListenerWheel>();
    wheel->onScroll = [this](engine::Vec2, float notches) {
        scrollByWheel(notches);
        return true;
    };
    wheelListener_ = addEventListener(std::move(wheel));
}

void StageScene::onExit() {
    // Both listeners call back into this object, so they are removed when it leaves the scene;
    // onEnter makes new ones if it comes back.
    removeEventListener(touchListener_);
    removeEventListener(wheelListener_);
    touchListener_ = wheelListener_ = nullptr;
}
