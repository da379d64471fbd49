// StoreService: host message 74. The purchase is confirmed in a dialog drawn over the game, then
// recorded in the ledger, given to the game with incoming 74 and its ledger id, and marked
// delivered once the game's saved progress holds that id. Nothing is charged. A grant whose
// progress could not be saved, or whose mark could not be written, stays pending and is given
// again (the game takes an id only once) at the next purchase and at the next start.
#pragma once

#include <memory>
#include <string>

#include "game/host/HostMessage.h"
#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/HostSettings.h"
#include "host/desktop/services/PurchaseLedger.h"

class StoreService {
  public:
    // Products of message 74.
    static constexpr int kContinue = host_product::kContinue;
    static constexpr int kFiveHints = host_product::kFiveHints;
    static constexpr int kSixtyHints = host_product::kSixtyHints;

    StoreService(HostContext context, HostSettings::Prices prices);

    // What a product is called in the dialog; empty for an unknown product.
    static std::string productName(int product);
    // How many hints a product adds (0 for the continue and unknown products).
    static int hintsOf(int product);

    // Message 74: opens the confirmation dialog over the running scene. Unknown products and a
    // second request while a dialog is open are ignored.
    void requestPurchase(int product);
    // The player confirmed: records the grant, gives it to the game, marks it delivered once the
    // game saved it (the player is told when it could not). False (and nothing given) when the
    // ledger cannot record it.
    bool confirmPurchase(int product);
    // Grants left pending by a crash or a failed write: given again (the game takes each id
    // once) and marked delivered once the game's saved progress holds them.
    void recover();

    // The ledger, opened on first use; null when none can be kept.
    PurchaseLedger* ledger();

  private:
    // Gives every pending grant in id order and marks those the saved progress holds.
    void settle();
    // Whether the game's saved progress holds the grant.
    static bool held(const PurchaseLedger::Grant& grant);

    HostContext context_;
    HostSettings::Prices prices_;
    std::unique_ptr<PurchaseLedger> ledger_;
    bool ledgerTried_ = false;
    // The last grant the player was told could not be saved, so each is told once.
    int64_t toldUnsaved_ = 0;
};
