// PausePopup: the pause menu's buttons and actions, and its back key.
#include "game/hud/PausePopup.h"

#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "game/hud/GameUILayer.h"
#include "game/progress/PlayerInfo.h"
#include "game/shell/ChoicePopup.h"
#include "game/shell/FrameSprite.h"
#include "game/shell/Popup.h"
#include "game/storage/SoundManager.h"

// The node from the map may not be a sprite. The cast then gives a null pointer, which
// callback_btn accepts.
PausePopup::PausePopup() {
    listenForTouches(buttonMap_.makeTouchListener([this](int code, engine::Node* node) {
        callback_btn(dynamic_cast<engine::Sprite*>(node), code);
    }));
}

std::unique_ptr<PausePopup> PausePopup::create() {
    std::unique_ptr<PausePopup> popup(new PausePopup());
    popup->build();
    return popup;
}

void PausePopup::build() {
    popup::addDimmer(*this);
    std::unique_ptr<engine::Node> batch = engine::SpriteBatchNode::create("main.png", 29);
    // Without the atlas a plain node holds the buttons instead, so buttons_ is never null once
    // build has run, and getButton can search it.
    if (!batch) batch = std::make_unique<engine::Node>();
    buttons_ = addChild(std::move(batch), 10);

    struct Entry {
        int code;
        const char* frame;
        float y;
    };
    const Entry entries[] = {
        {kButtonSound, soundFrame(PlayerInfo::getInstance()->isSound()), 505.f},
        {kButtonMenu, "pause_menu.png", 405.f},
        {kButtonRetry, "pause_retry.png", 305.f},
        {kButtonContinue, "pause_continue.png", 205.f},
    };
    for (const Entry& entry : entries) {
        // The code doubles as the child's tag, which is how getButton finds the sprite again when
        // a press comes from the keyboard focus.
        engine::Sprite* button =
            buttons_->addChild(frameSprite(entry.frame, {240.f, entry.y}), 10, entry.code);
        buttonMap_.add(button, entry.code);
        focus_.add(button, entry.code);
    }
}

const char* PausePopup::soundFrame(bool on) {
    return on ? "pause_soundon.png" : "pause_soundoff.png";
}

engine::Sprite* PausePopup::getButton(int code) const {
    return dynamic_cast<engine::Sprite*>(buttons_->getChildByTag(code));
}

// Touches and the keyboard focus both end here. Code 0 leaves without a sound, while any other
// unknown code clicks and does nothing more.
void PausePopup::callback_btn(engine::Sprite* button, int code) {
    if (code == 0) return;
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    switch (code) {
        case kButtonSound: {
            PlayerInfo& player = *PlayerInfo::getInstance();
            // The setting is flipped first and then read back, so the picture and the stop below
            // both follow the new state. The click was requested before the flip, and when sound
            // goes off stopAllSound comes after it.
            player.setSound(!player.isSound());
            if (button) static_cast<void>(button->setSpriteFrame(soundFrame(player.isSound())));
            // The round stays silent: switching on starts no music.
            if (!player.isSound()) SoundManager::Instance()->stopAllSound();
            break;
        }
        case kButtonMenu:
            // The menu stays in the tree under the question, so onExit does not run here and the
            // clock is not restarted.
            popup::open(*this, ChoicePopup::create(kPopupQuitGame), kPopupQuitGame);
            break;
        case kButtonRetry:
            popup::open(*this, ChoicePopup::create(kPopupRetry), kPopupRetry);
            break;
        case kButtonContinue:
            // Leaving the tree leads to onExit, which resumes the round. The parent owns the menu,
            // so no member may be used after this call.
            removeFromParent();
            break;
        default:
            break;
    }
}

void PausePopup::onEnter() {
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) hud->pauseGame();
}

void PausePopup::onExit() {
    if (GameUILayer* hud = GameUILayer::hudOf(*this)) hud->resumeGame();
}

bool PausePopup::onKeyReleased(engine::KeyCode key) {
    // The focus sees the key first, and a key it takes never reaches the base class.
    return focus_.onKey(key) || ListeningLayer::onKeyReleased(key);
}

void PausePopup::onBackKey() {
    SoundManager::Instance()->playSound(SOUND_LIST::BUTTON);
    removeFromParent();
}
