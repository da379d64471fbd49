// AttendancePopup: the daily reward, opened by the main menu on its first visit of a day. Being
// created grants one hint item; the get button only closes it.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"
#include "game/shell/KeyFocus.h"

namespace engine {
class NineSliceSprite;
class Node;
class Sprite;
}  // namespace engine

// A child of the main menu at z-order 100, tag 112.
class AttendancePopup : public engine::ListeningLayer {
  public:
    static constexpr int kCodeGet = 2;
    static constexpr int kTagBox = 1;
    // The glow behind the item turns once in this time, forever.
    static constexpr float kGlowTurnSeconds = 5.f;

    // Grants the reward and builds the popup.
    static std::unique_ptr<AttendancePopup> create();

    // Closes the popup.
    void callback_btn(int code);

    engine::Sprite* getGetButton() const { return get_; }
    engine::Sprite* getGlow() const { return glow_; }
    // How far the glow has turned, clockwise in degrees (0 up to a whole turn).
    float getGlowTurn() const;

    // The back key closes the popup (the reward is already counted).
    void onBackKey() override;
    // The arrow keys and Tab move the keyboard focus over the buttons, Enter and Space press the
    // focused one; other keys as before.
    bool onKeyReleased(engine::KeyCode key) override;

  private:
    AttendancePopup();
    void build();
    void addGlow(engine::Node& batch, const engine::NineSliceSprite* box);

    ButtonMap buttons_{ButtonMap::Variant::A, *this};
    KeyFocus focus_{*this, [this](int code, engine::Node*) { callback_btn(code); }};
    engine::Sprite* get_ = nullptr;
    engine::Sprite* glow_ = nullptr;
    size_t glowStep_ = 0;
};
