// HostDatabases: a delivered grant and an achievement's progress per generation, read back
// through the same classes, which also set aside a file that is not a sound database.
#include "tests/crash/HostDatabases.h"

#include <algorithm>

namespace {

// Writes a generation number into the purchase ledger and the achievement book, and later tells
// which generation each still holds. load opens both and keeps them for save, which skips one that
// did not open; check opens its own pair, so it reads what reached the files.
constexpr int kProduct = 0;
constexpr int kAchievement = 1;

HostContext contextFor(const std::string& dir, std::vector<std::string>* messages) {
    HostContext context;
    context.dataDir = dir;
    // The callback holds the pointer, so the list must outlive the context and its copies.
    if (messages) context.report = [messages](const std::string& m) { messages->push_back(m); };
    return context;
}

long lastDelivered(PurchaseLedger& ledger) {
    long last = 0;
    for (const auto& grant : ledger.all()) {
        // A grant recorded but never marked delivered does not count, so a stop between those two
        // steps in save leaves the earlier generation as the last.
        if (grant.deliveredAt) last = std::max(last, static_cast<long>(grant.requestedAt));
    }
    return last;
}

long progressOf(AchievementBook& book) {
    for (const auto& entry : book.entries()) {
        if (entry.number == kAchievement) return static_cast<long>(entry.progress);
    }
    return 0;
}

}  // namespace

long HostDatabases::load(const std::string& dir) {
    const HostContext context = contextFor(dir, nullptr);
    ledger_ = PurchaseLedger::open(context);
    book_ = AchievementBook::open(context);
    // The larger one wins: with 7 in the ledger and 6 in the book the result is 7.
    return std::max(ledger_ ? lastDelivered(*ledger_) : 0, book_ ? progressOf(*book_) : 0);
}

void HostDatabases::save(long generation) {
    if (ledger_) {
        if (auto id = ledger_->record(kProduct, generation, static_cast<int>(generation), false)) {
            ledger_->markDelivered(*id, generation);
        }
    }
    if (book_) book_->setProgress(kAchievement, generation);
}

void HostDatabases::check(const std::string& dir, long atLeast,
                          std::vector<std::string>& problems) const {
    std::vector<std::string> messages;
    const HostContext context = contextFor(dir, &messages);
    const auto ledger = PurchaseLedger::open(context);
    const auto book = AchievementBook::open(context);
    // Copied before the early return, so a report about a database that failed to open is still
    // kept.
    for (const auto& message : messages) problems.push_back(message);
    if (!ledger || !book) return;
    // Newer is accepted: with 5 saved, 6 passes and 4 is a problem.
    if (const long held = lastDelivered(*ledger); held < atLeast) {
        problems.push_back(std::string(PurchaseLedger::kFileName) + ": last delivered grant " +
                           std::to_string(held) + ", saved " + std::to_string(atLeast));
    }
    if (const long held = progressOf(*book); held < atLeast) {
        problems.push_back(std::string(AchievementBook::kFileName) + ": progress " +
                           std::to_string(held) + ", saved " + std::to_string(atLeast));
    }
}
