// HelpPopup: the layout, the pages, the button actions and the pausing of the round below.
#include "game/storage/HelpPopup.h"

#include <string>
#include <string_view>

#include "engine/label.h"
#include "engine/nine_slice_sprite.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/storage/ControlStyle.h"
#include "game/storage/HelpTopic.h"
#include "game/storage/PausableRound.h"
#include "game/storage/SoundManager.h"

namespace {

// Builds the popup's nodes once and afterwards only swaps the frames and texts on them. Presses
// from the touch listener, the keyboard focus and the back key all end in callback_btn, which
// turns the page through setPageInfo or takes the popup off the screen. The control style at
// construction decides which pair of page nodes exists, the atlas sprites or the text and loose
// picture, and the other pair stays null.
constexpr HelpTopic::Id kPages[HelpPopup::kPageCount] = {HelpTopic::kScale, HelpTopic::kMove,
                                                         HelpTopic::kOpen, HelpTopic::kItem};
constexpr engine::Vec2 kTextPlace{240, 490};
constexpr engine::Size kTextBox{340, 56};
constexpr engine::Vec2 kPicturePlace{240, 330};
constexpr float kDotX[HelpPopup::kPageCount] = {180, 220, 260, 300};
constexpr float kDotY = 190;
constexpr int kBatchCapacity = 29;
constexpr int kCloseZOrder = 2;
constexpr int kPageZOrder = 10;

// A sprite of an atlas frame added to `parent` (a blank one when the frame is missing).
engine::Sprite* addFrame(engine::Node& parent, std::string_view frame, engine::Vec2 at, int z,
                         std::string name) {
    // The parent takes ownership of the sprite; the pointer returned is only borrowed and is good
    // as long as the parent keeps the node.
    auto sprite = frameSprite(frame, at);
    sprite->setName(std::move(name));
    return parent.addChild(std::move(sprite), z);
}

}  // namespace

std::unique_ptr<HelpPopup> HelpPopup::create() {
    return std::make_unique<HelpPopup>();
}

HelpPopup::HelpPopup() : buttons_(ButtonMap::Variant::A, *this) {
    build();
    listenForTouches(
        buttons_.makeTouchListener([this](int tag, engine::Node*) { callback_btn(tag); }));
}

void HelpPopup::build() {
    popup::addDimmer(*this);

    if (auto panel = engine::NineSliceSprite::createWithSpriteFrameName("popup.png")) {
        panel->setContentSize({390, 470});
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition(240, 310);
        panel->setName("panel");
        buttons_.add(addChild(std::move(panel), 0), kTagPanel);
    }

    auto madeBatch = engine::SpriteBatchNode::create("main.png", kBatchCapacity);
    // Without the atlas batch the sprites become direct children of the popup, so the code below
    // need not know which case it is in.
    engine::Node* batch = this;
    if (madeBatch) batch = addChild(std::move(madeBatch));
    engine::Sprite* closeButton =
        addFrame(*batch, "popup_close.png", {440, 550}, kCloseZOrder, "closeButton");
    buttons_.add(closeButton, kTagClose);
    // Page 0 is laid out here by hand, first dot lit, to match the initial page_; the constructor
    // never calls setPageInfo.
    const HelpTopic& first = HelpTopic::of(kPages[0]);
    if (ControlStyle::isMouseAndKeys()) {
        // The texts of the text table and pictures of their own, outside the atlas's batch.
        auto text = first.makeText(kTextBox.width, kTextBox.height);
        text->setPosition(kTextPlace);
        text->setName("topicText");
        deskText_ = addChild(std::move(text), kPageZOrder);
        auto picture = engine::Sprite::create();
        picture->setPosition(kPicturePlace);
        picture->setName("topicPicture");
        first.showPicture(*picture);
        deskPicture_ = addChild(std::move(picture), kPageZOrder);
    } else {
        topicText_ = addFrame(*batch, first.captionFrame, kTextPlace, kPageZOrder, "topicText");
        topicPicture_ =
            addFrame(*batch, first.pictureFrame, kPicturePlace, kPageZOrder, "topicPicture");
    }
    for (int i = 0; i < kPageCount; ++i) {
        dots_[i] = addFrame(*batch, i == 0 ? "spot01.png" : "spot00.png", {kDotX[i], kDotY},
                            kPageZOrder, "dot" + std::to_string(i));
    }
    engine::Sprite* next =
        addFrame(*batch, "button_help_next.png", {240, 125}, kPageZOrder, "nextButton");
    buttons_.add(next, kTagNext);
    focus_.add(next, kTagNext);
    focus_.add(closeButton, kTagClose);
}

void HelpPopup::setPageInfo(int page) {
    // The number indexes kPages, so it is checked before page_ changes; an ignored call leaves the
    // old page whole.
    if (page < 0 || page >= kPageCount) return;
    page_ = page;
    const HelpTopic& topic = HelpTopic::of(kPages[page]);
    if (topicText_) static_cast<void>(topicText_->setSpriteFrame(topic.captionFrame));
    if (topicPicture_) static_cast<void>(topicPicture_->setSpriteFrame(topic.pictureFrame));
    if (deskText_) topic.showText(*deskText_, kTextBox.height);
    if (deskPicture_) topic.showPicture(*deskPicture_);
    // Every dot is set again, not just two, so a jump between any two pages leaves exactly one
    // lit.
    for (int i = 0; i < kPageCount; ++i) {
        if (dots_[i])
            static_cast<void>(dots_[i]->setSpriteFrame(i == page ? "spot01.png" : "spot00.png"));
    }
}

void HelpPopup::setGameoverPopup() {
    gameoverPopup_ = true;
}

void HelpPopup::setTouchObjectOpacity(engine::Node* node, float opacity) {
    buttons_.setTouchObjectOpacity(node, opacity);
}

void HelpPopup::callback_btn(int tag) {
    // The panel is in the button map but has no action, and returning before the sound keeps a
    // press on it silent.
    if (tag == kTagPanel) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    if (tag == kTagClose) {
        close();
    } else if (tag == kTagNext) {
        // From page 2 the next index is 3, below 4, so the last page is shown; from page 3 it is
        // 4, so the popup closes.
        if (page_ + 1 >= kPageCount) {
            close();
        } else {
            setPageInfo(page_ + 1);
        }
    }
}

void HelpPopup::close() {
    // The parent owns the popup, so this can end its life; callback_btn touches no member after
    // close().
    removeFromParent();
}

void HelpPopup::onEnter() {
    if (!gameoverPopup_) {
        // The cast gives null when the parent is not a PausableRound; then nothing is paused and
        // onExit has nothing to resume.
        pausedRound_ = dynamic_cast<PausableRound*>(getParent());
        if (pausedRound_) pausedRound_->pauseGame();
    }
}

bool HelpPopup::onKeyReleased(engine::KeyCode key) {
    // The focus sees the key first, and the layer gets it only when the focus did not use it.
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void HelpPopup::onBackKey() {
    // Going through the next button's tag brings its click sound too, and on the last page the
    // back key closes the popup.
    callback_btn(kTagNext);
}

void HelpPopup::onExit() {
    if (!pausedRound_) return;
    pausedRound_->resumeGame();
    // Cleared so that each pause is answered by one resume, even if the popup is entered and left
    // again.
    pausedRound_ = nullptr;
}
