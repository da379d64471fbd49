// ConsentPictures: window-relative placement of the consent pictures and buttons.
#include "game/consent/ConsentPictures.h"

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"

namespace consent {

namespace {
// Turns fractions of the window size into positions, then hands new pictures and buttons to their
// parent node. In a 480 x 800 window, {0.5, 0.72} becomes (240, 576). The parent owns what is
// added, and callers get a plain pointer that is null if the file failed to load.
engine::Vec2 place(engine::Vec2 fraction) {
    const engine::Size window = windowSize();
    return {fraction.x * window.width, fraction.y * window.height};
}
}  // namespace

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Sprite* addPicture(engine::Node& parent, std::string_view file, engine::Vec2 at, int z) {
    auto picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    picture->setPosition(place(at));
    return parent.addChild(std::move(picture), z);
}

void showPicture(engine::Sprite& picture, std::string_view file) {
    // Only the frame is exchanged, so the picture keeps its position, parent and z order.
    if (auto texture = engine::TextureCache::getInstance()->addImage(file)) {
        picture.setSpriteFrame(engine::SpriteFrame::whole(std::move(texture)));
    }
}

Button* addButton(engine::Node& parent, std::string_view file, engine::Vec2 at, int z,
                  Button::Callback callback) {
    auto button = Button::create(file, std::move(callback));
    if (!button) return nullptr;
    button->setPosition(place(at));
    return parent.addChild(std::move(button), z);
}

}  // namespace consent
