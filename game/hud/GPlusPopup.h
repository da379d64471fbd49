// GPlusPopup: the side bar of the game-service features over the main menu: online match,
// achievements, leaderboards, inviting friends, received invitations, and signing in or out. It
// slides in from the right and out again when the dark area or the back key is touched.
#pragma once

#include <memory>
#include <vector>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class Sprite;
}  // namespace engine

// A child of the main menu at z-order 100, tag 106. The last button follows the session's
// sign-in state every frame.
class GPlusPopup : public engine::ListeningLayer {
  public:
    // Button codes (each button's node tag is its code).
    static constexpr int kCodeOutside = 0;
    static constexpr int kCodeBar = 1;
    static constexpr int kCodeOnline = 3;
    static constexpr int kCodeAchievements = 4;
    static constexpr int kCodeLeaderboards = 5;
    static constexpr int kCodeInviteFriends = 6;
    static constexpr int kCodeInvitations = 7;
    static constexpr int kCodeSignIn = 8;
    static constexpr int kCodeSignOut = 9;

    static constexpr const char* kBarFile = "slide.png";
    // The bar and its buttons move this far, in this time, to come in and to go out.
    static constexpr float kSlideDistance = 340.f;
    static constexpr float kSlideSeconds = 0.5f;

    static std::unique_ptr<GPlusPopup> create();

    // The action of a code; every code but the bar's clicks first.
    void callback_btn(int code);
    // Removes the side bar; runs once the slide-out is over.
    void closePopup(float dt);
    // Keeps the sign-in button in step with the session's sign-in state.
    void update(float dt) override;

    engine::Sprite* getBar() const { return bar_; }
    engine::Sprite* getButton(int code) const;
    // The last button: code 8 (sign in) or 9 (sign out).
    engine::Sprite* getSignButton() const { return signButton_; }
    bool isClosing() const { return closing_; }

    // The back key slides the bar out, as a touch outside it does.
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    GPlusPopup();
    void build();
    void slideOut();
    // Online match, invitations: sets the session up for an online game first.
    void openOnline(const char* label, int message);
    // Achievements, leaderboards: the analytics event, then the host's screen.
    void openService(const char* label, int message);

    ButtonMap buttons_{ButtonMap::Variant::A, *this};
    // The sign-in button's tag follows the sign-in state: a press passes the node's tag.
    KeyFocus focus_{*this, [this](int, engine::Node* node) { callback_btn(node->getTag()); }};
    engine::Node* batch_ = nullptr;
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* signButton_ = nullptr;
    // The bar and the buttons: what slides.
    std::vector<engine::Node*> sliding_;
    bool closing_ = false;
};
