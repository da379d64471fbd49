// ConsentPictures: window-relative placement of the consent pictures and buttons.
#include "game/consent/ConsentPictures.h"

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "game/consent/GdprManager.h"

namespace consent {

namespace {
// The packaged text picture's place: 370 wide, about six lines high.
constexpr engine::Size kPrivacyTextBox{370, 140};
constexpr float kPrivacyTextSize = 15;
constexpr engine::Color4B kPrivacyTextColour{74, 68, 62, 255};

// Turns fractions of the window into a position: {0.5, 0.72} in a 480 x 800 window gives {240,
// 576}.
engine::Vec2 place(engine::Vec2 fraction) {
    const engine::Size window = windowSize();
    return {fraction.x * window.width, fraction.y * window.height};
}
}  // namespace

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

// The null result tells the caller which form to show: GDPRScene adds the packaged picture only
// then, while GDPRPopup adds it regardless and hides it when a label comes back.
engine::Label* addHostPrivacyText(engine::Node& parent, engine::Vec2 at, int z) {
    const std::string* text = GdprManager::getInstance()->hostPrivacyText();
    if (!text) return nullptr;
    auto label = engine::Label::createWithSystemFont(*text, "", kPrivacyTextSize, kPrivacyTextBox,
                                                     engine::TextHAlignment::Left,
                                                     engine::TextVAlignment::Center);
    label->setTextColor(kPrivacyTextColour);
    label->setPosition(place(at));
    return parent.addChild(std::move(label), z);
}

engine::Sprite* addPicture(engine::Node& parent, std::string_view file, engine::Vec2 at, int z) {
    auto picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    picture->setPosition(place(at));
    return parent.addChild(std::move(picture), z);
}

// Only the frame is exchanged, so the sprite keeps its position and draw order, and pointers to it
// stay valid. GDPRPopup uses this to turn its first step into the second.
void showPicture(engine::Sprite& picture, std::string_view file) {
    if (auto texture = engine::TextureCache::getInstance()->addImage(file)) {
        picture.setSpriteFrame(engine::SpriteFrame::whole(std::move(texture)));
    }
}

// The parent owns the button. Registering it with the layer or popup is left to the caller, whose
// own addButton passes the result on, null included.
Button* addButton(engine::Node& parent, std::string_view file, engine::Vec2 at, int z,
                  Button::Callback callback) {
    auto button = Button::create(file, std::move(callback));
    if (!button) return nullptr;
    button->setPosition(place(at));
    return parent.addChild(std::move(button), z);
}

}  // namespace consent
