// StoreService: the dialog, the ledger steps around each grant, and the recovery at start.
#include "host/desktop/services/StoreService.h"

#include <cstdint>
#include <filesystem>

#include "game/host/HostInbox.h"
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

int StoreService::hintsOf(int product) {
    return HostInbox::hintsOf(product);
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
    const std::optional<int64_t> id =
        book->record(product, context_.now(), player->getHintItem(), player->isContinueAble(),
                     player->getPurchaseId());
    if (!id) {
        context_.tell("the purchase was not made: the ledger could not record it");
        return false;
    }
    settle();
    return true;
}

bool StoreService::held(const PurchaseLedger::Grant& grant) {
    const PlayerInfo* player = PlayerInfo::getInstance();
    return player->isSaved() && player->getPurchaseId() >= grant.id;
}

void StoreService::settle() {
    PurchaseLedger* book = ledger();
    if (book == nullptr) return;
    for (const PurchaseLedger::Grant& grant : book->pending()) {
        if (grant.id > INT32_MAX) continue;  // past what the game's stock can record
        NativeBridge::receiveDataII(host_in::kPurchased, grant.product, static_cast<int>(grant.id));
        if (!held(grant)) {
            if (grant.id > toldUnsaved_) {
                toldUnsaved_ = grant.id;
                context_.tell(productName(grant.product) +
                              ": yours now, but your progress could not be saved; the purchase "
                              "is kept and given again at the next start if it is lost");
            }
            continue;
        }
        // A mark that cannot be written now is written at the next purchase or start; the
        // grant is not given twice meanwhile, since the saved progress holds its id.
        if (!book->markDelivered(grant.id, context_.now())) {
            book->markDelivered(grant.id, context_.now());
        }
    }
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
    if (player->getPurchaseId() == 0) {
        // Progress saved before purchases were numbered: a grant left pending between the two
        // ledger writes arrived if the stock holds it, since nothing else changed it meanwhile.
        for (const PurchaseLedger::Grant& grant : book->pending()) {
            const bool arrived = grant.product == kContinue
                                     ? player->isContinueAble() || grant.continueBefore
                                     : int64_t{player->getHintItem()} >=
                                           int64_t{grant.hintsBefore} + hintsOf(grant.product);
            if (arrived) book->markDelivered(grant.id, context_.now());
        }
    }
    settle();
}
