// StoreService: host message 74. The purchase is confirmed in a dialog drawn over the game, then
// recorded in the ledger, given to the game with incoming 74 and marked delivered. Nothing is
// charged. After a crash, the grants still pending are checked against the game's progress.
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
    // The player confirmed: records the grant, gives it to the game, marks it delivered. False
    // (and nothing given) when the ledger cannot record it.
    bool confirmPurchase(int product);
    // Grants left pending by a crash: marked delivered when the game's progress already holds
    // them, otherwise given now and marked.
    void recover();

    // The ledger, opened on first use; null when none can be kept.
    PurchaseLedger* ledger();

  private:
    bool deliver(const PurchaseLedger::Grant& grant);

    HostContext context_;
    HostSettings::Prices prices_;
    std::unique_ptr<PurchaseLedger> ledger_;
    bool ledgerTried_ = false;
};
