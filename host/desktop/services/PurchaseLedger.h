// PurchaseLedger: every store grant with its product and times, in its own SQLite file. A grant
// is recorded before the game receives it and marked delivered after, so that after a crash the
// grants still pending can be checked against the game's progress and given exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/desktop/services/HostContext.h"
#include "host/desktop/services/SqliteDatabase.h"

class PurchaseLedger {
  public:
    static constexpr const char* kFileName = "purchases.db";

    struct Grant {
        int64_t id = 0;
        int product = 0;
        int64_t requestedAt = 0;
        std::optional<int64_t> deliveredAt;
        // The game's stock before the grant, to tell after a crash whether it arrived.
        int hintsBefore = 0;
        bool continueBefore = false;
    };

    // Opens (or creates) the ledger in the data directory; a damaged file is set aside with a
    // message. Null when no ledger can be kept.
    static std::unique_ptr<PurchaseLedger> open(const HostContext& context);

    // Records a grant about to be given; its id, or nullopt when it could not be written. Ids
    // rise, and start past aboveId (the last id the game's stock holds), so that a ledger begun
    // anew never gives an id the stock already took.
    std::optional<int64_t> record(int product, int64_t now, int hintsBefore, bool continueBefore,
                                  int64_t aboveId = 0);
    bool markDelivered(int64_t id, int64_t now);
    std::vector<Grant> pending();
    std::vector<Grant> all();

  private:
    explicit PurchaseLedger(std::unique_ptr<SqliteDatabase> db) : db_(std::move(db)) {}
    std::vector<Grant> select(const char* sql);

    std::unique_ptr<SqliteDatabase> db_;
};
