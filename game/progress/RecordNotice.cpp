// RecordNotice: the text of each kind of unrecorded round, wrapped on a dark strip.
#include "game/progress/RecordNotice.h"

#include "engine/label.h"
#include "engine/sprite.h"
#include "game/storage/StringUtil.h"

namespace {

// Builds the notice shown for a round that stays out of the records: textKey picks the text for
// the reason, and create wraps it in a label over a half-transparent strip sized to fit. A
// recorded round has no key, and therefore no notice.
constexpr float kPadding = 8.f;
constexpr uint8_t kStripOpacity = 170;

}  // namespace

const char* RecordNotice::textKey(RoundRecord record) {
    switch (record) {
        case RoundRecord::kContinued:
            return "RECORD_CONTINUED";
        case RoundRecord::kNotOpen:
            return "RECORD_NOT_OPEN";
        case RoundRecord::kRecorded:
            break;
    }
    return nullptr;
}

std::unique_ptr<RecordNotice> RecordNotice::create(RoundRecord record, float fontSize) {
    const char* key = textKey(record);
    if (!key) return nullptr;
    std::unique_ptr<RecordNotice> notice(new RecordNotice());
    const std::string* text = StringUtil::Instance()->getText(key);
    // The width is fixed at 440 less 8 on either side, 424, and the height of 0 lets the label
    // grow with its lines. A missing text gives an empty label.
    auto label = engine::Label::createWithSystemFont(
        text ? *text : "", "", fontSize, {kWidth - 2 * kPadding, 0.f},
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setTextColor({255, 255, 255, 255});
    // Measured after wrapping, so the label has to exist before the strip: a text 40 high gets a
    // strip of 56.
    const float height = label->getContentSize().height + 2 * kPadding;
    auto strip = engine::Sprite::createWithColor(engine::Color3B::kBlack, {kWidth, height});
    strip->setOpacity(kStripOpacity);
    notice->addChild(std::move(strip), 0);
    notice->label_ = notice->addChild(std::move(label), 1);
    return notice;
}
