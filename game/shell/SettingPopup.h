// SettingPopup: the options panel over the main menu: the sound switch, the store page for a
// review, the social page, the player's identifier and the version, and for players under the
// consent rules the consent notice.
#pragma once

#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// Added to the main menu at z-order 100, tag 105. A press is taken by the last touched sprite in
// map order and passes the sprite's own node tag.
class SettingPopup : public engine::ListeningLayer {
  public:
    // Node tags, which are the action codes.
    static constexpr int kTagClose = 1;
    static constexpr int kTagSound = 2;
    static constexpr int kTagReview = 3;
    static constexpr int kTagSocialPage = 4;
    static constexpr int kTagIdentifier = 6;
    static constexpr int kTagConsent = 7;

    static constexpr const char* kConsentFile = "res/gdpr/bt_option_gdpr.webp";
    static constexpr const char* kIdentifierFont = "fonts/arial.ttf";

    static std::unique_ptr<SettingPopup> create();

    // The action of a code with the pressed sprite; 0 does nothing, every other code clicks.
    void callback_btn(engine::Sprite* button, int code);

    // The sprite of a code (the consent button only where consent applies), or nullptr.
    engine::Sprite* getButton(int code) const;
    engine::Label* getIdentifierLabel() const { return identifier_; }
    engine::Label* getVersionLabel() const { return version_; }

    // The back key: a click, and the panel closes.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    SettingPopup();
    void build();
    engine::Sprite* addFrame(const char* frame, engine::Vec2 at, int tag);
    static const char* soundFrame(bool on);

    ButtonMap buttons_{ButtonMap::Variant::C, *this};
    KeyFocus focus_{*this,
                    [this](int code, engine::Node*) { callback_btn(getButton(code), code); }};
    engine::Node* batch_ = nullptr;
    engine::Sprite* consent_ = nullptr;
    engine::Label* identifier_ = nullptr;
    engine::Label* version_ = nullptr;
};
