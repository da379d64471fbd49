/*
 * Builds a positioned sprite from an atlas frame, falling back to a blank one.
 */
#include "game/shell/FrameSprite.h"

std::unique_ptr<engine::Sprite> frameSprite(std::string_view frame, engine::Vec2 at) {
    auto sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(at);
    return sprite;
}
