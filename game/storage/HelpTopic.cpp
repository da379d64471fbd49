// HelpTopic: the table of topics and the mouse-and-keys captions and pictures.
#include "game/storage/HelpTopic.h"

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "game/storage/StringUtil.h"

namespace {

// Keeps the topics in one constant table and fills labels and sprites from its rows. The table is
// indexed by Id, so the rows must stand in the order of that enum. makeText sets up a label and
// fills it through showText, which can be called again on the same label to change topic.
constexpr HelpTopic kTopics[HelpTopic::kCount] = {
    {"text_scale.png", "tip/tip_scale.png", "tutorial_scale.png", "HELP_DESK_SCALE",
     "tip/desk_scale.png"},
    {"text_move.png", "tip/tip_move.png", "tutorial_move.png", "HELP_DESK_MOVE",
     "tip/desk_move.png"},
    {"text_open.png", "tip/tip_open.png", "tutorial_open.png", "HELP_DESK_OPEN",
     "tip/desk_open.png"},
    {"text_item.png", "tip/tip_item.png", "tutorial_item.png", "HELP_DESK_ITEM",
     "tip/desk_item.png"},
};
constexpr engine::Color4B kInk{74, 64, 58, 255};
constexpr float kLargestText = 19;
constexpr float kSmallestText = 12;

}  // namespace

const HelpTopic& HelpTopic::of(Id id) {
    // An id out of range gives the scale topic, so the reference is always to a real row.
    return kTopics[id >= 0 && id < kCount ? id : kScale];
}

std::unique_ptr<engine::Label> HelpTopic::makeText(float width, float height) const {
    // The zero height lets the label grow with its wrapped lines, and showText measures that
    // height.
    auto label = engine::Label::createWithSystemFont("", "", kLargestText, {width, 0.f},
                                                     engine::TextHAlignment::Center,
                                                     engine::TextVAlignment::Center);
    label->setTextColor(kInk);
    showText(*label, height);
    return label;
}

void HelpTopic::showText(engine::Label& label, float height) const {
    const std::string* text = StringUtil::Instance()->getText(textKey);
    label.setString(text ? *text : "");
    // Long languages wrap to more lines: the font shrinks until the caption fits its place.
    for (float size = kLargestText; size >= kSmallestText; size -= 1) {
        // Each call starts again at 19, so a short caption after a long one gets its large font
        // back. Sizes go down by 1 to 12; if even that is too tall, the text stays at 12 and
        // overruns the height.
        label.setFontSize(size);
        if (label.getContentSize().height <= height) return;
    }
}

void HelpTopic::showPicture(engine::Sprite& sprite) const {
    std::shared_ptr<engine::Texture> texture =
        engine::TextureCache::getInstance()->addImage(pictureFile);
    // When the file cannot be loaded, the sprite keeps what it showed before.
    if (texture) sprite.setSpriteFrame(engine::SpriteFrame::whole(texture));
}
