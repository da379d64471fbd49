// FacebookLikePopup: the one-time offer the hint button makes with no item left: open the game's
// social page and get five hints. Whatever the player does, it is never offered again.
#pragma once

#include <memory>

#include "game/hud/RoundPausingPopup.h"

namespace engine {
class Sprite;
}  // namespace engine

// A child of the HUD at z-order 100, tag 115. While it is open the round's clock stands still.
class FacebookLikePopup : public RoundPausingPopup {
  public:
    static constexpr int kCodeAccept = 2;
    static constexpr int kCodeClose = 3;
    static constexpr int kTagBox = 1;
    // The reward, added to the stock (which is empty when the offer opens).
    static constexpr int kRewardHints = 5;

    // Marks the offer as shown, then builds it.
    static std::unique_ptr<FacebookLikePopup> create();

    // 2 opens the social page, grants the reward and closes; 3 closes; other codes do nothing.
    void callback_btn(int code) override;

    engine::Sprite* getAcceptButton() const { return accept_; }
    engine::Sprite* getCloseButton() const { return close_; }

  private:
    FacebookLikePopup() : RoundPausingPopup(ButtonMap::Variant::A) {}
    void build();

    engine::Sprite* accept_ = nullptr;
    engine::Sprite* close_ = nullptr;
};
