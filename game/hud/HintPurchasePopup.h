// HintPurchasePopup: the in-round hint shop, opened by the hint button with no item left. It
// offers the five-hint and the sixty-hint pack at the store's prices; a choice asks the host for
// the purchase and closes at once (the grant arrives later as a host message).
#pragma once

#include <memory>

#include "game/hud/RoundPausingPopup.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// A child of the HUD at z-order 100, tag 120. While it is open the round's clock stands still.
class HintPurchasePopup : public RoundPausingPopup {
  public:
    // Map codes.
    static constexpr int kCodeSmallPack = 2;
    static constexpr int kCodeLargePack = 3;
    static constexpr int kCodeClose = 4;
    // The store products the packs ask for.
    static constexpr int kSmallPackProduct = 1;
    static constexpr int kLargePackProduct = 2;

    static std::unique_ptr<HintPurchasePopup> create();

    // 2 and 3 ask the host for their pack and close, 4 closes; other codes do nothing.
    void callback_btn(int code) override;

    engine::Sprite* getPack(int code) const;
    engine::Sprite* getCloseButton() const { return close_; }
    engine::Label* getPrice(int code) const;

  private:
    HintPurchasePopup() : RoundPausingPopup(ButtonMap::Variant::AScreen) {}
    void build();
    engine::Sprite* addPack(const char* frame, engine::Vec2 at, int z, int priceIndex,
                            engine::Label*& price);

    engine::Sprite* close_ = nullptr;
    engine::Sprite* smallPack_ = nullptr;
    engine::Sprite* largePack_ = nullptr;
    engine::Label* smallPrice_ = nullptr;
    engine::Label* largePrice_ = nullptr;
};
