// StoreService: the dialog, the ledger steps around each grant, and the recovery at start.
#include "host/desktop/services/StoreService.h"

#include <filesystem>

#include "game/host/NativeBridge.h"
#include "game/progress/PlayerInfo.h"
#include "host/desktop/screens/HostScreen.h"
#include "host/desktop/screens/PurchaseDialog.h"

// Sells hints and continues through a dialog and keeps the ledger in step with what the game
// received. A confirmed purchase notes the current stock, records the grant, hands it over and
// marks it delivered, in that order. At recovery the noted stock shows whether a pending grant
// arrived. Both paths share one ledger, opened when first needed.
StoreService::StoreService(HostContext context, HostSettings::Prices prices)
    : context_(std::move(context)), prices_(std::move(prices)) {}

std::string StoreService::productName(int product) {
    switch (product) {
        case kContinue:
            return "One continue";
        case kFiveHints:
            return "Five hints";
        case kSixtyHints:
            return "Sixty hints";
        default:
            return "";
    }
}

// Recovery adds this number to the stock noted before the grant, so it must equal what the game
// adds for the product.
int StoreService::hintsOf(int product) {
    if (product == kFiveHints) return 5;
    if (product == kSixtyHints) return 60;
    return 0;
}

void StoreService::requestPurchase(int product) {
    // The empty name doubles as the test for an unknown product.
    if (productName(product).empty() || HostScreen::current() != nullptr) return;
    // The callback holds this, so the service must outlive the dialog.
    HostScreen::show(PurchaseDialog::create(productName(product), prices_.of(product),
                                            [this, product] { confirmPurchase(product); }, {}));
}

PurchaseLedger* StoreService::ledger() {
    if (!ledgerTried_) {
        // Set before opening, so a failed open is not repeated and later calls return null at
        // once.
        ledgerTried_ = true;
        ledger_ = PurchaseLedger::open(context_);
    }
    return ledger_.get();
}

bool StoreService::confirmPurchase(int product) {
    PurchaseLedger* book = ledger();
    if (book == nullptr) {
        context_.tell("the store is closed because its ledger cannot be written");
        return false;
    }
    const PlayerInfo* player = PlayerInfo::getInstance();
    PurchaseLedger::Grant grant;
    grant.product = product;
    // The stock has to be read before delivery, as it is the baseline for recovery.
    grant.hintsBefore = player->getHintItem();
    grant.continueBefore = player->isContinueAble();
    const std::optional<int64_t> id =
        book->record(product, context_.now(), grant.hintsBefore, grant.continueBefore);
    if (!id) {
        context_.tell("the purchase was not made: the ledger could not record it");
        return false;
    }
    grant.id = *id;
    return deliver(grant);
}

// Callers must have checked that the ledger opened. Giving comes before marking, so a crash
// between them leaves the grant pending instead of lost.
bool StoreService::deliver(const PurchaseLedger::Grant& grant) {
    NativeBridge::receiveDataII(host_in::kPurchased, grant.product, 0);
    return ledger()->markDelivered(grant.id, context_.now());
}

void StoreService::recover() {
    // Without a ledger file nothing was ever bought; do not create one just to look.
    std::error_code ec;
    if (!ledgerTried_ &&
        !std::filesystem::exists(context_.dataDir + PurchaseLedger::kFileName, ec)) {
        return;
    }
    PurchaseLedger* book = ledger();
    if (book == nullptr) return;
    const PlayerInfo* player = PlayerInfo::getInstance();
    // With 12 hints noted and a pending grant of five, a stock of 17 or more means it arrived, and
    // 12 means it is given now. A continue is only a yes or no, so one already held before counts
    // as arrived.
    for (const PurchaseLedger::Grant& grant : book->pending()) {
        // The process stopped between the two ledger writes, so nothing else changed the stock
        // since the grant was recorded: it arrived if the stock holds it.
        const bool arrived =
            grant.product == kContinue
                ? player->isContinueAble() || grant.continueBefore
                : player->getHintItem() >= grant.hintsBefore + hintsOf(grant.product);
        if (arrived) {
            book->markDelivered(grant.id, context_.now());
        } else {
            deliver(grant);
        }
    }
}
