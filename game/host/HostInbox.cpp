// HostInbox: folding each incoming call into the waiting batch.
#include "game/host/HostInbox.h"

#include <algorithm>

#include "game/host/CountryCode.h"
#include "game/host/GameManager.h"

namespace {

// Collects host calls from other threads into one batch that the main thread removes whole. Each
// add method changes batch_ under mutex_, overwriting plain values and folding progress together
// so that it is not lost. Texts are cut and cloud documents parsed before the lock is taken.
// take() hands over everything, while takeProgress() removes only the progress part and leaves the
// rest waiting.
constexpr const char* kNoCountry = "none";

// The code in lower case when it may name a flag file, otherwise "none".
std::string checkedCountry(std::string_view code) {
    if (!isValidCountryCode(code)) return kNoCountry;
    std::string lower(code);
    // Setting bit 0x20 lowers a letter, as in 'K' 0x4B to 'k' 0x6B. This holds only for ASCII
    // letters, which the check above guarantees.
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    return lower;
}

std::string fitting(std::string_view text, std::size_t capacity) {
    return std::string(GameManager::fitting(text, capacity));
}

// The first three price texts, each cut to its slot; later pieces are never stored.
std::string fittingPrices(std::string_view text) {
    std::string kept;
    for (int slot = 0; slot < GameManager::kPriceSlots; ++slot) {
        const std::size_t separator = text.find('|');
        kept += GameManager::fitting(text.substr(0, separator), GameManager::kPriceCapacity);
        if (separator == std::string_view::npos) break;
        // The separators stay in the text because GameManager::setInappPrice() splits it again.
        // None follows the last slot, so "A|B|C|D" becomes "A|B|C".
        if (slot + 1 < GameManager::kPriceSlots) kept += '|';
        text.remove_prefix(separator + 1);
    }
    return kept;
}

}  // namespace

bool HostInbox::Progress::empty() const {
    return !cloud && hints.empty() && !continueBought && achievements.none() && !otherConfirmation;
}

// startSeed, startSafeStart and resultAfterStart are not tested: they only qualify a start or a
// result, which is tested itself.
bool HostInbox::Batch::empty() const {
    return !result && !signedIn && !opponentReady && !opponentCounter && !opponentName &&
           !opponentCountry && !country && !language && !version && !prices && !start &&
           !invitation && progress.empty();
}

// Zero also serves as the answer "not a hint product", which addDataII() uses to refuse unknown
// purchases.
int HostInbox::hintsOf(int product) {
    if (product == host_product::kFiveHints) return 5;
    if (product == host_product::kSixtyHints) return 60;
    return 0;
}

HostInbox* HostInbox::getInstance() {
    static HostInbox instance;
    return &instance;
}

bool HostInbox::addData(int code) {
    const std::lock_guard lock(mutex_);
    switch (code) {
        case host_in::kOpponentGaveUp:
        case host_in::kOpponentCleared:
        case host_in::kOpponentLost:
            batch_.result = code;
            // Records the order of arrival, which the two separate fields would otherwise lose:
            // start then result gives true, result then start gives false.
            batch_.resultAfterStart = batch_.start.has_value();
            return true;
        case host_in::kOpponentReady:
            batch_.opponentReady = true;
            return true;
        case host_in::kSignedIn:
        case host_in::kSignedOut:
            batch_.signedIn = code == host_in::kSignedIn;
            return true;
        default:
            return false;
    }
}

bool HostInbox::addDataII(int code, int a, int b) {
    const std::lock_guard lock(mutex_);
    switch (code) {
        case host_in::kOpponentCounter:
            batch_.opponentCounter = {a, b};
            return true;
        case host_in::kPurchased: {
            const bool known = a == host_product::kContinue || hintsOf(a) > 0;
            if (!known) return false;
            // A positive b is the purchase's id, and the purchase waits in the list under it.
            // Without one, repeats cannot be told apart, so the purchase is folded straight into
            // the flag or the hint sum.
            if (b > 0) {
                auto& waiting = batch_.progress.purchases;
                // Binary search for the first id not below b, which is both where a duplicate
                // would be and where a new id keeps the list sorted.
                const auto at = std::lower_bound(
                    waiting.begin(), waiting.end(), b,
                    [](const std::pair<int, int>& p, int id) { return p.first < id; });
                // A repeated id counts as taken but adds nothing. This is tested before the cap,
                // so a repeat still returns true when the list is full.
                if (at != waiting.end() && at->first == b) return true;
                if (waiting.size() >= kPurchaseCap) return false;
                waiting.insert(at, {b, a});
                return true;
            }
            if (a == host_product::kContinue) {
                batch_.progress.continueBought = true;
            } else {
                batch_.progress.hints.add(hintsOf(a));
            }
            return true;
        }
        case host_in::kHintGrant:
            // Here a is the number of hints itself, not a product; b is not used.
            batch_.progress.hints.add(a);
            return true;
        default:
            return false;
    }
}

bool HostInbox::addDataString(int code, std::string_view text) {
    // Cut or read outside the lock: a long text costs the sending thread only.
    std::string kept;
    std::optional<CloudProgress> cloud;
    switch (code) {
        case host_in::kInvitation:
        case host_in::kOpponentName:
            kept = fitting(text, GameManager::kEnemyNameCapacity);
            break;
        case host_in::kOpponentCountry:
        case host_in::kCountry:
            kept = checkedCountry(text);
            break;
        case host_in::kLanguage:
            kept = fitting(text, GameManager::kLanguageCapacity);
            break;
        case host_in::kVersion:
            kept = fitting(text, GameManager::kVersionCapacity);
            break;
        case host_in::kPrices:
            kept = fittingPrices(text);
            break;
        case host_in::kCloudDocument:
            // The size is checked before parsing, so an oversized text costs no parsing work.
            if (text.size() > kCloudDocumentCap) return false;
            cloud = CloudProgress::parse(text);
            if (!cloud) return false;
            break;
        default:
            return false;
    }
    const std::lock_guard lock(mutex_);
    switch (code) {
        case host_in::kInvitation:
            batch_.invitation = true;
            batch_.opponentName = std::move(kept);
            break;
        case host_in::kOpponentName:
            batch_.opponentName = std::move(kept);
            break;
        case host_in::kOpponentCountry:
            batch_.opponentCountry = std::move(kept);
            break;
        case host_in::kCountry:
            batch_.country = std::move(kept);
            break;
        case host_in::kLanguage:
            batch_.language = std::move(kept);
            break;
        case host_in::kVersion:
            batch_.version = std::move(kept);
            break;
        case host_in::kPrices:
            batch_.prices = std::move(kept);
            break;
        default:
            // Only a cloud document reaches this default, since the first switch has already
            // returned for unknown codes. That is also why cloud holds a value here.
            if (batch_.progress.cloud) {
                batch_.progress.cloud->merge(*cloud);
            } else {
                batch_.progress.cloud = cloud;
            }
            break;
    }
    return true;
}

void HostInbox::addStart(int mode, int mapLevel, int maxBomb, std::optional<std::uint64_t> seed,
                         bool safeStart) {
    const std::lock_guard lock(mutex_);
    batch_.start = {mode, mapLevel, maxBomb};
    batch_.startSeed = seed;
    batch_.startSafeStart = safeStart;
    // A result already waiting came before this start, so it belongs to an earlier round, even if
    // it had followed a previous start.
    batch_.resultAfterStart = false;
}

void HostInbox::addAchievement(int number) {
    const std::lock_guard lock(mutex_);
    // Achievement numbers become bit positions counted from kFirstAchievement, so repeated
    // confirmations set the same bit. The range check matters because bitset::set() throws on a
    // position outside the set.
    const int flag = number - host_out::kFirstAchievement;
    if (flag >= 0 && flag < kAchievementFlags) {
        batch_.progress.achievements.set(static_cast<std::size_t>(flag));
    } else {
        batch_.progress.otherConfirmation = number;
    }
}

HostInbox::Batch HostInbox::take() {
    const std::lock_guard lock(mutex_);
    // Reading and resetting happen under one lock, so a call from another thread lands either in
    // the returned batch or in the fresh one, never in both or neither.
    return std::exchange(batch_, Batch{});
}

HostInbox::Progress HostInbox::takeProgress() {
    const std::lock_guard lock(mutex_);
    return std::exchange(batch_.progress, Progress{});
}

// The answer describes this moment only; another thread may add a call as soon as the lock is
// released.
bool HostInbox::empty() const {
    const std::lock_guard lock(mutex_);
    return batch_.empty();
}
