// SpriteBatchNumber: building, placing and moving the digit sprites of a number.
#include "game/hud/SpriteBatchNumber.h"

#include <algorithm>
#include <cstdio>

#include "engine/action_interval.h"
#include "engine/sprite.h"

namespace {

// "%02d.png" after the prefix.
constexpr std::size_t kFrameSuffixLength = 6;

}  // namespace

// Turns a text into a centred row of digit sprites inside a batch node that belongs to the caller.
// Both create() forms go through init(), which stores the layout and builds the row; setNum()
// changes the text and rebuilds it, while setPositionNum() and moveTo() shift the sprites already
// there. The digit list holds plain pointers into the batch, so the sprites must not be removed
// from it behind this object's back.
std::unique_ptr<SpriteBatchNumber> SpriteBatchNumber::create(std::string_view text, float x,
                                                             float y, float width, float height,
                                                             int zOrder, std::string_view prefix,
                                                             engine::Node* batch) {
    auto number = std::make_unique<SpriteBatchNumber>();
    number->init(text, {x, y}, {width, height}, zOrder, prefix, batch);
    return number;
}

std::unique_ptr<SpriteBatchNumber> SpriteBatchNumber::create(int value, float x, float y,
                                                             float width, float height, int zOrder,
                                                             std::string_view prefix,
                                                             engine::Node* batch) {
    // The empty text lets init() store the layout without making sprites; setNum() then builds the
    // row once.
    auto number = create(std::string_view(), x, y, width, height, zOrder, prefix, batch);
    number->setNum(value);
    return number;
}

void SpriteBatchNumber::init(std::string_view text, engine::Vec2 position, engine::Size size,
                             int zOrder, std::string_view prefix, engine::Node* batch) {
    setText(text);
    position_ = position;
    digitSize_ = size;
    zOrder_ = zOrder;
    // Six characters are kept back for the two digits and ".png", so a prefix of up to 45 fits the
    // 51-character limit.
    prefix_ = prefix.substr(0, kMaxFrameNameLength - kFrameSuffixLength);
    batch_ = batch;
    makeNumSprite();
}

void SpriteBatchNumber::setText(std::string_view text) {
    text_ = text.substr(0, kMaxTextLength);
}

void SpriteBatchNumber::setText(int value) {
    // -5 becomes "0". An int has at most ten digits, so the text limit never cuts a number.
    setText(std::to_string(std::max(value, 0)));
}

std::string SpriteBatchNumber::frameName(char digit) const {
    char name[kMaxFrameNameLength + 1];
    // The buffer has one extra place for the terminator. '7' gives 07, while '-' gives -3 and so a
    // name outside the digit range.
    std::snprintf(name, sizeof name, "%s%02d.png", prefix_.c_str(), digit - '0');
    return name;
}

void SpriteBatchNumber::makeNumSprite() {
    // The old digits go before the early return, so an empty text clears the row.
    for (engine::Sprite* digit : digits_) digit->removeFromParent();
    digits_.clear();
    if (!batch_ || text_.empty()) return;
    const float count = static_cast<float>(text_.size());
    // Half the span between the outer centres is taken off: three digits 20 wide at x 240 start at
    // 220 and stand at 220, 240 and 260.
    const float firstX = position_.x - (count - 1) * 0.5f * digitSize_.width;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // A character without a digit frame leaves a gap instead of a wrong picture.
        auto sprite = engine::Sprite::createWithSpriteFrameName(frameName(text_[i]));
        if (!sprite) continue;
        sprite->setOpacity(kDigitOpacity);
        sprite->setPosition(firstX + static_cast<float>(i) * digitSize_.width, position_.y);
        digits_.push_back(batch_->addChild(std::move(sprite), zOrder_, kDigitTag));
    }
}

void SpriteBatchNumber::setNum(int value) {
    setText(value);
    makeNumSprite();
}

void SpriteBatchNumber::setNum(int value, int zOrder) {
    // Stored before the rebuild, because makeNumSprite() reads it for the new sprites.
    zOrder_ = zOrder;
    setNum(value);
}

void SpriteBatchNumber::setPositionNum(engine::Vec2 point) {
    // Moving every digit by the same difference keeps the spacing: from x 100 to 130 each one
    // moves 30.
    const engine::Vec2 shift = point - position_;
    for (engine::Sprite* digit : digits_) digit->setPosition(digit->getPosition() + shift);
    position_ = point;
}

void SpriteBatchNumber::moveTo(float duration, engine::Vec2 point) {
    const engine::Vec2 shift = point - position_;
    // A rebuild during the glide therefore places its new digits at the target straight away.
    position_ = point;
    for (engine::Sprite* digit : digits_) {
        digit->runAction(engine::MoveTo::create(duration, digit->getPosition() + shift));
    }
}

void SpriteBatchNumber::setVisibleNum(bool visible) {
    // The choice is not stored; it reaches only the present sprites, not those of a later rebuild.
    for (engine::Sprite* digit : digits_) digit->setVisible(visible);
}
